#pragma once
// One desk on a thread of its own with its own datasnap::TSocketConnection, straight to one
// server (not through the balancer), cancelling one programme once, and what it was told.
#include "crashworkload.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

class LoneDesk {
public:
    struct Told {
        bool succeeded = false;
        bool refused = false;
        QString errorClass; // of an error answer; empty otherwise
        QString text;       // the refusal's or the failure's message
        qint64 tookMs = 0;
    };

    // Starts the cancellation now, waiting at most callTimeoutMs for its answer.
    LoneDesk(quint16 port, const Programme& programme, int callTimeoutMs);
    ~LoneDesk();
    LoneDesk(const LoneDesk&) = delete;
    LoneDesk& operator=(const LoneDesk&) = delete;

    // Waits for the answer (or the failure) and returns it.
    const Told& told();

private:
    void run(quint16 port, const Programme& programme, int callTimeoutMs);

    Told told_;
    std::unique_ptr<QThread> thread_;
};
