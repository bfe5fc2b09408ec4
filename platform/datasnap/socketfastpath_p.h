#pragma once
// The plain-TCP desk's short cut past its QTcpSocket for one call's exchange: the request
// goes straight to the descriptor, and the answer, when it comes within a short wait, is
// read straight from it. The socket object's own buffers, notifiers and event loop cost
// more than a quick exchange itself; the socket stays the owner of the connection.
//
// Invariants the connection relies on:
// - Only a plain socket (never TLS, whose bytes are not the frame's) in the connected
//   state, used by the socket's own thread, one exchange at a time (usable() says when).
// - Writing bypasses the socket only while the socket's write buffer is empty, so no byte
//   overtakes one the socket still holds; what the kernel does not take at once is left
//   for the socket to write.
// - Reading bypasses the socket only after the socket's read buffer was fed to the frame
//   reader, so the bytes reach the reader in their order; on the end of the stream or an
//   error it gives up and leaves the connection's state for the socket to find in its
//   event loop.
// - The wait here is short and bounded (below a window frame); a longer one is the event
//   loop's, which keeps the window painting (wire_wait_p.h).
//
// Settings, read once: MAC_DESK_FAST_PATH=0 turns the short cut off, so every byte goes
// through the socket object (both paths stay tested); MAC_CALL_SPIN_US (default
// kDefaultSpinUs) is how long the wait polls the descriptor without sleeping before it
// sleeps in poll(2) (wire/spinwait.h: it gives up early when another thread wants the
// processor); 0 sleeps at once.
#include "wire/frame.h"

#include <QByteArrayView>
#include <QDeadlineTimer>

class QTcpSocket;

namespace datasnap::detail {

class SocketFastPath {
public:
    static constexpr int kDefaultSpinUs = 50;
    static constexpr int kLongestWaitMs = 1;

    SocketFastPath();

    bool usable(const QTcpSocket& socket) const;
    // Writes what the kernel takes now of the frame; the bytes written (0 when unusable).
    qsizetype send(const QTcpSocket& socket, QByteArrayView frame);
    // Waits up to kLongestWaitMs (less when `until` comes first) for bytes and feeds what
    // arrives to the reader; false when none came or the stream ended.
    bool receive(const QTcpSocket& socket, wire::FrameReader& reader, QDeadlineTimer until);

private:
    // Ended: the end of the stream or an error, which stay for the socket to find.
    enum class Read { Fed, Nothing, Ended };

    // One read that does not wait.
    static Read readNow(int descriptor, wire::FrameReader& reader);

    bool enabled_;
    int spinUs_;
};

} // namespace datasnap::detail
