/*
 * Forks a child that speaks to the server and reports back over a pipe. The child writes one byte
 * once it has read an answer, and answered() polls for that byte. kill() ends and reaps the child,
 * and the destructor goes through it too.
 */
#include "silentclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// The child of a threaded process may only make async-signal-safe calls. It goes with
// the test, whatever becomes of the test.
[[noreturn]] void runChild(quint16 port, const QByteArray& bytes, int answeredPipe) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char answer[64];
    // A failure at any step exits and so closes the pipe; answered() then sees end of file at once
    // instead of waiting out its timeout.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::read(fd, answer, sizeof answer) <= 0 || ::write(answeredPipe, "!", 1) != 1) {
        ::_exit(1);
    }
    for (;;) {
        ::pause();
    }
}

} // namespace

SilentClient::SilentClient(quint16 port, const QByteArray& bytes) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        runChild(port, bytes, fds[1]);
    }
    ::close(fds[1]);
    answeredPipe_ = fds[0];
    // A failed fork() must not leave -1 here: kill(-1) would signal every process the user may
    // signal.
    pid_ = pid < 0 ? 0 : pid;
}

SilentClient::~SilentClient() {
    kill();
    if (answeredPipe_ >= 0) {
        ::close(answeredPipe_);
    }
}

bool SilentClient::answered(int timeoutMs) {
    if (pid_ <= 0) {
        return false;
    }
    pollfd wait{answeredPipe_, POLLIN, 0};
    char byte = 0;
    // The byte is consumed, so a second call after a true one finds nothing and returns false.
    return ::poll(&wait, 1, timeoutMs) == 1 && ::read(answeredPipe_, &byte, 1) == 1;
}

void SilentClient::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}
