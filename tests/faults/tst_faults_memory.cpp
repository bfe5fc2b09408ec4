// What desks that misbehave can make the server hold, measured as its resident memory: the
// answers TLS desks never read, and frames sent before a hello. Both stay bounded while the
// desks are there, and the memory goes back to the system once they are gone.
#include "demoflights.h"
#include "deskdatabase.h"
#include "methodanswer.h"
#include "processstats.h"
#include "serverprocess.h"
#include "testcertificates.h"
#include "wireclient.h"

#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024;                    // in KiB, as residentKb() counts
constexpr qint64 kHeldBackKb = 4 * kMiB;         // answers waiting past which reading stops
constexpr qint64 kSlackPerDeskKb = 8 * kMiB;     // socket buffers, the turn's chunk, TLS records
constexpr qint64 kGivenBackWithinKb = 32 * kMiB; // what the heaps may keep once the desks left

// A blocking loopback connection that sends all it is given, or as much as the server
// takes before it closes.
int sentConnection(quint16 port, const QByteArray& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n =
            ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0) {
            break; // refused: the server closed
        }
        at += n;
    }
    return fd;
}

QString heldText(qint64 grownKb, qint64 boundKb) {
    return QStringLiteral("%1 KiB held, bound %2 KiB").arg(grownKb).arg(boundKb);
}

} // namespace

class tst_faults_memory : public QObject {
    Q_OBJECT

    DeskDatabase db_;
    TestCertificates certificates_;

private Q_SLOTS:
    void initTestCase() {
        if (!kResidentSizeShowsWhatIsHeld) {
            QSKIP("resident sizes measure the sanitizer's quarantine here");
        }
    }

    // Connections not yet welcomed, each sending most of a frame of nearly the frame limit:
    // refused from its length bytes, each costs next to nothing.
    void framesBeforeTheHelloAreRefusedFromTheirLength() {
        constexpr int connections = 32;
        constexpr quint32 frameBytes = 15 * 1024 * 1024;
        ServerProcess server;
        QVERIFY2(server.start(db_.url(), {"--hello-timeout-ms", "60000"}),
                 qPrintable(server.failure()));
        const pid_t pid = server.pid();

        QVERIFY(waitUntilIdle(pid, 300, 30000));
        const qint64 before = residentKb(pid);
        QByteArray header(wire::kFrameHeaderBytes, Qt::Uninitialized);
        qToBigEndian(frameBytes, header.data());
        const QByteArray almostWhole = header + QByteArray(frameBytes - 1, '\x5a');
        std::vector<int> held;
        for (int i = 0; i < connections; ++i) {
            held.push_back(sentConnection(server.port(), almostWhole));
            QVERIFY(held.back() >= 0);
        }
        QVERIFY(waitUntilIdle(pid, 300, 60000));
        const qint64 grown = residentKb(pid) - before;
        const qint64 bound = connections * kSlackPerDeskKb / 8;
        for (int fd : held) {
            ::close(fd);
        }
        QVERIFY(waitUntilIdle(pid, 500, 30000));
        const qint64 kept = residentKb(pid) - before;
        qInfo().noquote() << "before the hello, held:" << heldText(grown, bound)
                          << "; after the connections left:" << kept << "KiB";
        QVERIFY2(grown < bound, qPrintable(heldText(grown, bound)));
        QVERIFY2(kept < kGivenBackWithinKb, qPrintable(heldText(kept, kGivenBackWithinKb)));
        // Told why, before any payload byte.
        WireClient first;
        QVERIFY(first.connectTo(server.port()));
        first.sendRaw(header);
        QCOMPARE(errorClassOf(first.receive()), QStringLiteral("EFrameTooLarge"));
        QVERIFY(first.waitClosed());

        WireClient desk;
        QVERIFY(desk.connectTo(server.port()) && desk.hello());
    }

    // TLS desks that send call after call and read nothing: each is held back once its
    // answers waiting to go out, encrypted or not, pass the bound, as on plain TCP, and
    // goes on once it reads.
    void tlsAnswersADeskDoesNotReadAreBounded() {
        if (!QSslSocket::supportsSsl()) {
            QSKIP("Qt has no TLS backend here");
        }
        QVERIFY2(certificates_.make(), qPrintable(certificates_.failure()));
        QTemporaryDir dir;
        const QString file = dir.filePath("demo.db");
        const QList<wire::Variant> flights = seededLargestFlightList(file);
        QVERIFY(!flights.isEmpty());
        ServerProcess server;
        QVERIFY2(server.start("sqlite:" + file,
                              {"--workers", "2", "--tls-cert", certificates_.serverCertificate(),
                               "--tls-key", certificates_.serverKey()}),
                 qPrintable(server.failure()));
        const pid_t pid = server.pid();

        WireClient other;
        QVERIFY(other.connectEncryptedTo(server.port(), certificates_.authority()) &&
                other.hello());
        const auto sample = other.call("GetVooProgServ", flights);
        QVERIFY(answerOf(sample).succeeded());
        const qint64 answerBytes = wire::EncodeMessageFrame(*sample).size();
        constexpr int desks = 10;
        constexpr int calls = 20000;
        const qint64 unboundedKb = desks * calls * answerBytes / 1024;

        QVERIFY(waitUntilIdle(pid, 300, 30000));
        const qint64 before = residentKb(pid);
        QByteArray burst;
        for (int id = 1; id <= calls; ++id) {
            burst += wire::EncodeMessageFrame(wire::CallRequest{id, "GetVooProgServ", flights, {}});
        }
        std::vector<std::unique_ptr<WireClient>> greedy;
        for (int i = 0; i < desks; ++i) {
            greedy.push_back(std::make_unique<WireClient>());
            greedy.back()->limitReading(64 * 1024);
            QVERIFY(greedy.back()->connectEncryptedTo(server.port(), certificates_.authority()) &&
                    greedy.back()->hello());
            greedy.back()->sendRaw(burst);
        }
        QVERIFY(answerOf(other.call("GetVooProgServ", flights)).succeeded());
        // Held back, the server has nothing to do; had it gone on, it would be done.
        QVERIFY(waitUntilIdle(pid, 500, 120000));
        const qint64 grown = residentKb(pid) - before;
        const qint64 bound = desks * (kHeldBackKb + kSlackPerDeskKb);
        // Held back, not given up: a desk that reads gets every answer, in order.
        for (qint64 id = 1; id <= calls; ++id) {
            const auto answer = greedy.front()->receive();
            QVERIFY2(answer && std::holds_alternative<wire::CallResult>(*answer),
                     qPrintable(QString::number(id)));
            QCOMPARE(std::get<wire::CallResult>(*answer).id, id);
        }
        greedy.clear();
        QVERIFY(waitUntilIdle(pid, 500, 30000));
        const qint64 kept = residentKb(pid) - before;
        qInfo().noquote() << "TLS answers not read, held:" << heldText(grown, bound) << "of"
                          << unboundedKb << "KiB unbounded; after the desks left:" << kept << "KiB";
        QVERIFY2(grown < bound && grown < unboundedKb / 3,
                 qPrintable(heldText(grown, bound) +
                            QStringLiteral(", %1 KiB unbounded").arg(unboundedKb)));
        QVERIFY2(kept < kGivenBackWithinKb, qPrintable(heldText(kept, kGivenBackWithinKb)));
        QVERIFY(answerOf(other.call("GetVooProgServ", flights)).succeeded());
    }
};

QTEST_MAIN(tst_faults_memory)
#include "tst_faults_memory.moc"
