#pragma once
// The physical floor on the client side: a blocking POSIX socket on 127.0.0.1 with
// Nagle off, which sends prepared frames and reads whole frames back, with no codec.
#include "wire/message.h"

#include <QByteArray>
#include <QtGlobal>

namespace bench {

class RawClient {
public:
    explicit RawClient(quint16 port); // throws std::runtime_error
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void send(const QByteArray& bytes);
    // One frame, its 4 length bytes included; throws when the peer closes or sends more.
    const QByteArray& receiveFrame();
    const QByteArray& exchange(const QByteArray& frame) {
        send(frame);
        return receiveFrame();
    }

private:
    static constexpr qsizetype kReceiveBytes = 64 * 1024;

    int fd_ = -1;
    QByteArray frame_;
};

// A message's bytes on the wire, length included.
QByteArray frameOf(const wire::Message& message);

// The hello a benchmark desk sends: the module and the formats a desk in Brazil announces
// (dd/MM/yyyy, HH:mm:ss), which main() makes the current ones.
QByteArray deskHello(const QString& module);

// The server's answer to one call on a fresh connection: the reply bytes a baseline
// peer then sends back.
QByteArray answerTo(quint16 port, const QByteArray& hello, const QByteArray& request);

// Both ends of every benchmark connection turn Nagle off, as the client and server do.
void disableNagle(int fd);

} // namespace bench
