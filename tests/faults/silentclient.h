#pragma once
// A desk in a process of its own that connects to 127.0.0.1:port, sends the given bytes,
// reads the server's first answer and then waits for ever, so a test can kill it without
// it closing anything. The child is killed and reaped when the object goes, if the test
// has not done so.
#include <QByteArray>

#include <sys/types.h>

class SilentClient {
public:
    SilentClient(quint16 port, const QByteArray& bytes);
    ~SilentClient();
    SilentClient(const SilentClient&) = delete;
    SilentClient& operator=(const SilentClient&) = delete;

    // Whether the child got the server's first answer (welcome or refusal) in time.
    bool answered(int timeoutMs);
    // SIGKILL, and waits for the child to be gone.
    void kill();

private:
    pid_t pid_ = 0;
    int answeredPipe_ = -1; // read end; the child writes one byte once answered
};
