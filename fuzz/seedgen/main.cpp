// Writes the fuzz seed corpora from one session with the real application server on a
// demo database: every method with its usual arguments, the argument-less repeats, a
// delta, a cancellation and its refusal, and the errors for calls it does not take. Each
// message is filed as the bytes our codec puts on the wire.
//
// Usage: fuzz_seedgen CORPUS_DIR   (the server binary is fixed when this is configured)
#include "corpuswriter.h"
#include "serverprocess.h"
#include "wireclient.h"

#include "contract/canprogserv.h"
#include "wire/datapacket.h"
#include "wire/frame.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A client whose every message, sent or received, goes to the corpus.
class RecordingDesk {
public:
    // Keeps a reference, so the corpus writer must outlive the desk.
    explicit RecordingDesk(CorpusWriter& corpus) : corpus_(corpus) {}

    // The hello has to be the first message on the connection. Any message in reply counts as
    // open, and only a failed connection or no reply gives false.
    bool open(quint16 port) {
        const wire::Hello hello{QString::fromLatin1(contract::ModuleName),
                                QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss")};
        if (!client_.connectTo(port)) {
            return false;
        }
        send(hello);
        return record(client_.receive()).has_value();
    }

    // Gives a null value when nothing comes back or the answer is not a result. Refusals are filed
    // all the same, so the session can provoke errors and carry on.
    wire::Variant call(const QString& method, const QList<wire::Variant>& args,
                       const QList<int>& byRef = {}) {
        send(wire::CallRequest{nextId_++, method, args, byRef});
        const std::optional<wire::Message> answer = record(client_.receive());
        const auto* result = answer ? std::get_if<wire::CallResult>(&*answer) : nullptr;
        return result ? result->value : wire::Variant();
    }

    QByteArray stream() const { return stream_; }

private:
    void send(const wire::Message& message) {
        // Only the desk's own frames are collected here, in the order sent; the answers are filed
        // one by one but stay out of the stream.
        stream_ += wire::EncodeMessageFrame(message);
        corpus_.addMessage(message);
        client_.send(message);
    }
    std::optional<wire::Message> record(std::optional<wire::Message> message) {
        if (message) {
            corpus_.addMessage(*message);
        }
        return message;
    }

    CorpusWriter& corpus_;
    WireClient client_;
    QByteArray stream_;
    qint64 nextId_ = 1;
};

// The packet inside a method's result array [status, message, payload].
wire::DataPacket payloadOf(const wire::Variant& result) {
    // The size is checked before element 2 is touched. Any other shape yields a packet without
    // rows, which callers detect with rows.isEmpty().
    if (result.type() != wire::Variant::Type::Array || result.arrayElements().size() != 3 ||
        result.arrayElements().at(2).type() != wire::Variant::Type::Packet) {
        return {};
    }
    return result.arrayElements().at(2).toPacket();
}

// Reads the first row only, so the packet must have a row and the field; the session checks for
// rows before each use.
QString text(const wire::DataPacket& packet, const QString& field) {
    return packet.rows.first().values.at(packet.indexOf(field)).toString();
}

using contract::FlightColumn;
using contract::Method;

// Each step feeds the next: the pending list gives the programme number, its flights give the
// company, flight, leg and take-off, and those make up the breakdown call. An empty list at either
// stage ends the session with false, since the later calls would have nothing to name.
bool runSession(RecordingDesk& desk) {
    const QString branch = QStringLiteral("GRU1");
    const wire::DataPacket pending =
        payloadOf(desk.call(contract::NameOf(Method::GetProgServico), {branch, "ATL", "", "T"}));
    if (pending.rows.isEmpty()) {
        return false;
    }
    const QString number = text(pending, contract::NameOf(contract::ProgrammeColumn::NRPROGSERV));
    desk.call(contract::NameOf(Method::GetProgServico), {branch, "ATL", number, ""});
    // The company goes out empty in the by-reference call; the later calls take it from the first
    // flight row instead.
    const wire::DataPacket flights =
        payloadOf(desk.call(contract::NameOf(Method::GetVooProgServ), {branch, "", number},
                            {contract::ShapeOf(Method::GetVooProgServ).byRefPosition}));
    desk.call(contract::NameOf(Method::GetVooProgServ), {});
    if (flights.rows.isEmpty()) {
        return false;
    }
    const QString company = text(flights, contract::NameOf(FlightColumn::CDCIA));
    // Taken as a date-time rather than as text, because it has to be written out in the format the
    // hello announced.
    const QDateTime takeOff =
        flights.rows.first()
            .values.at(flights.indexOf(contract::NameOf(FlightColumn::DTDECOLVOO)))
            .toDateTime();
    // The take-off uses the same day, month and time patterns as the hello: 5 March 2024 at 14:30
    // becomes "05/03/2024 14:30:00".
    desk.call(contract::NameOf(Method::GetSiglaComp),
              {branch, company, number, text(flights, contract::NameOf(FlightColumn::NRVOO)),
               text(flights, contract::NameOf(FlightColumn::CDTRECHO)),
               takeOff.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    desk.call(contract::NameOf(Method::GetSiglaComp), {});

    // Reuses the field list of the fetched packet, so the row's values line up with their fields
    // by position.
    wire::DataPacket delta{flights.fields, {}, true};
    const wire::PacketRow& first = flights.rows.first();
    // A deleted row with the same fetched values in both of its value lists.
    delta.rows.append(wire::PacketRow{wire::RowState::Deleted, first.values, first.values});
    desk.call(contract::NameOf(Method::SetVooProgServ), {delta});
    // The same call goes out twice on purpose: the first may change the state that the second then
    // meets, so the corpus can get two different answers. Swapping in other arguments would lose
    // that.
    desk.call(contract::NameOf(Method::SetVooProgServ), {branch, company, number});
    desk.call(contract::NameOf(Method::SetVooProgServ), {branch, company, number});

    // Three calls that don't fit: an unknown method, two arguments where the full call has six,
    // and a number, an array, a null and a boolean where text was passed before. The returned
    // values are ignored, as only the filed messages matter.
    desk.call("GetNothing", {});
    desk.call(contract::NameOf(Method::GetSiglaComp), {branch, company});
    desk.call(contract::NameOf(Method::GetProgServico),
              {1, wire::Variant::Array(0, {"GRU"}), wire::Variant(), true});
    return true;
}

} // namespace

// Exits with 2 for wrong usage, 1 when the server or the session fails, and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "uso: fuzz_seedgen PASTA_DO_CORPUS\n";
        return 2;
    }
    // Declared before the server so that it is destroyed after it: the folder with the database is
    // removed only once the server object is gone.
    QTemporaryDir dir;
    ServerProcess server;
    if (!server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("seed.db")),
                      {QStringLiteral("--seed-demo=4")})) {
        err << "o servidor não iniciou: " << server.failure() << '\n';
        return 1;
    }
    CorpusWriter corpus{QDir(app.arguments().at(1))};
    RecordingDesk desk(corpus);
    // The session runs only if the hello was answered. Seeds filed before a failure stay in the
    // corpus folder.
    if (!desk.open(server.port()) || !runSession(desk)) {
        err << "a sessão com o servidor falhou\n" << server.log() << '\n';
        return 1;
    }
    // Filed last, when the stream holds every frame the desk sent, as one input with many frames.
    corpus.addStream(desk.stream());
    QTextStream(stdout) << corpus.written() << " sementes novas\n";
    return 0;
}
