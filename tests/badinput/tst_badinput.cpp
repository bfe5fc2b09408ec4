// Bad input against the real server, one table: broken frames, malformed messages, calls
// the module does not take, oversize and injection strings in every argument. Every row
// states the answer and the connection's fate; and for every row the database is left as
// it was and another desk is served while and after the bad one is handled.
#include "badframes.h"
#include "flightdeletion.h"
#include "methodanswer.h"
#include "servertestcase.h"
#include "wireclient.h"

#include <QCborArray>
#include <QTest>

namespace {

// What the bad desk is told, besides the error classes.
const QString refusal = QStringLiteral("refusal");            // status 1 with a message
// Wider than a plain refusal because the same text goes to methods that read, where no rows is a
// right answer too, and to the one that cancels.
const QString nothingFound = QStringLiteral("nothing found"); // a refusal or no rows
const char nulText[] = "NUL character";

using Args = QList<wire::Variant>;

struct Method {
    QString name;
    // Their number also sets how many rows each hostile text gets, one for each position.
    Args valid; // arguments that find the fixture's data
};

// Together these hold 16 arguments: 4, 3, 6 and 3.
const QList<Method>& methods() {
    static const QList<Method> list{
        {"GetProgServico", {"GRU", "ATL", "0000000001", "T"}},
        {"GetVooProgServ", {"GRU", "0101", "0000000001"}},
        {"GetSiglaComp", {"GRU", "0101", "0000000001", "1234", "01", "10/03/2025 14:35:00"}},
        {"SetVooProgServ", {"GRU", "0101", "0000000001"}},
    };
    return list;
}

// A delta deleting the fixture's first flight, with one key field replaced.
wire::DataPacket flightDeletion(int replacedField, const QString& text) {
    QList<wire::Variant> key{"GRU",  "0101", "0000000001",
                             "1234", "01",   QDateTime(QDate(2025, 3, 10), QTime(14, 35))};
    key[replacedField] = text;
    return flightDeletionDelta({key});
}

QByteArray callFrame(const QString& method, const Args& args, const QList<int>& byRef = {}) {
    return messageFrame(wire::CallRequest{1, method, args, byRef});
}

void addRow(const QString& name, const QByteArray& bytes, bool helloFirst, const QString& expected,
            bool closes) {
    // The values must follow the order of the columns in badInputIsAnsweredAndContained_data,
    // since they are matched by position.
    QTest::newRow(qPrintable(name)) << bytes << helloFirst << expected << closes;
}

// Refused at the connection: an error without id, then the server closes.
void addFrameRows() {
    const auto closed = [](const char* name, const QByteArray& bytes, const char* errorClass,
                           bool helloFirst = false) {
        addRow(QString::fromUtf8(name), bytes, helloFirst, QString::fromLatin1(errorClass), true);
    };
    const wire::CallRequest call{1, "GetProgServico", {"GRU", "ATL", "", "T"}, {}};
    closed("frame past the limit", header(testFrameLimit + 1), "EFrameTooLarge");
    closed("frame claiming 4 GiB", header(0xffffffffu), "EFrameTooLarge");
    closed("text instead of frames", "GET / HTTP/1.1\r\n\r\n", "EFrameTooLarge");
    closed("call past the limit", callFrame("GetProgServico", {QString(testFrameLimit, 'A')}),
           "EFrameTooLarge", true);
    closed("payload that is no CBOR", frameOf("\xff\xfe\xfd"), "EProtocol");
    closed("truncated CBOR item", frameOf("hello"), "EProtocol");
    closed("two CBOR items in one frame",
           frameOf(wire::EncodeMessage(deskHello()) + QCborValue(1).toCbor()), "EProtocol");
    closed("empty frame", header(0), "EProtocol");
    closed("CBOR that is no message", frameOf(QCborValue(42).toCbor()), "EProtocol");
    closed("half a header, then silence", header(100).left(2), "EProtocol");
    closed("truncated call frame, then silence", messageFrame(call).chopped(3), "EProtocol", true);
    closed("nothing at all", QByteArray(), "EProtocol");
    closed("call before hello", messageFrame(call), "EProtocol");
    closed("second hello", messageFrame(deskHello()), "EProtocol", true);
    closed("unknown module",
           messageFrame(wire::Hello{"MAC07000.rdmOutro", "dd/MM/yyyy", "HH:mm:ss"}),
           "EUnknownModule");
    closed("module name past 128 characters",
           messageFrame(wire::Hello{QString(129, 'M'), "dd/MM/yyyy", "HH:mm:ss"}), "EProtocol");
    closed("date format past 64 characters",
           messageFrame(wire::Hello{deskHello().module, QString(65, 'd'), "HH:mm:ss"}),
           "EProtocol");
    closed("hello of version 2",
           editedFrame(deskHello(), [](QCborMap& m) { m[QLatin1String("version")] = 2; }),
           "EProtocol");
    closed("hello with an unknown key",
           editedFrame(deskHello(), [](QCborMap& m) { m[QLatin1String("extra")] = 1; }),
           "EProtocol");
    for (const char* key : {"deskHost", "deskUser", "deskBranch"}) {
        const QLatin1String name(key);
        const std::pair<const char*, QCborValue> identities[] = {
            {"empty", QString()},
            {"past 256 characters", QString(257, 'x')},
            {"with a line break", QStringLiteral("balcao\nmac.appserver.audit: forjado")},
            {"as an integer", 7}};
        for (const auto& [what, value] : identities) {
            closed(qPrintable(QStringLiteral("hello with %1 %2").arg(name, QLatin1String(what))),
                   editedFrame(deskHello(), [&](QCborMap& m) { m[name] = value; }), "EProtocol");
        }
    }
    closed("hello with an integer key", editedFrame(deskHello(), [](QCborMap& m) { m[7] = 1; }),
           "EProtocol");
    closed("call id as text", editedFrame(call, [](QCborMap& m) { m[QLatin1String("id")] = "1"; }),
           "EProtocol", true);
    closed("negative call id", editedFrame(call, [](QCborMap& m) { m[QLatin1String("id")] = -1; }),
           "EProtocol", true);
    closed("arguments as a map",
           editedFrame(call, [](QCborMap& m) { m[QLatin1String("args")] = QCborMap(); }),
           "EProtocol", true);
    closed("call without byRef",
           editedFrame(call, [](QCborMap& m) { m.remove(QLatin1String("byRef")); }), "EProtocol",
           true);
    closed("by-reference positions not increasing",
           callFrame("GetVooProgServ", {"GRU", "0101", "1"}, {1, 1}), "EProtocol", true);
    closed("by-reference position past the arguments",
           callFrame("GetVooProgServ", {"GRU", "0101", "1"}, {5}), "EProtocol", true);
    closed("argument of no value type",
           editedFrame(call,
                       [](QCborMap& m) {
                           m[QLatin1String("args")] = QCborArray{QCborValue(QCborSimpleType(99))};
                       }),
           "EProtocol", true);
    closed("empty method name", callFrame("", {}), "EProtocol", true);
    closed("method name past 64 characters", callFrame(QString(65, 'G'), {}), "EProtocol", true);
    closed("65 arguments", callFrame("GetProgServico", Args(65, "GRU")), "EProtocol", true);
    closed("a result sent to the server", messageFrame(wire::CallResult{1, "GRU", {}}), "EProtocol",
           true);
}

// Refused by the module: an error answering the call; the connection goes on.
void addCallRows() {
    const auto open = [](const char* name, const QString& method, const Args& args,
                         const QList<int>& byRef, const char* errorClass) {
        addRow(QString::fromUtf8(name), callFrame(method, args, byRef), true,
               QString::fromLatin1(errorClass), false);
    };
    wire::DataPacket plain;
    plain.fields = {{"CDFILIAL", wire::FieldType::String, 4}};
    wire::DataPacket keyless = plain;
    keyless.delta = true;
    open("GetProgServico with 3", "GetProgServico", {"GRU", "ATL", ""}, {}, "EArgumentCount");
    open("GetProgServico with none", "GetProgServico", {}, {}, "EArgumentCount");
    open("GetVooProgServ with 2", "GetVooProgServ", {"GRU", "0101"}, {}, "EArgumentCount");
    open("GetSiglaComp with 5", "GetSiglaComp", {"GRU", "0101", "1", "2", "3"}, {},
         "EArgumentCount");
    open("GetSiglaComp with 7", "GetSiglaComp", {"GRU", "0101", "1", "2", "3", "4", "5"}, {},
         "EArgumentCount");
    open("SetVooProgServ with 2", "SetVooProgServ", {"GRU", "0101"}, {}, "EArgumentCount");
    open("an integer for a string", "GetProgServico", {"GRU", "ATL", 1, ""}, {}, "EArgumentType");
    open("bytes for a string", "GetProgServico", {wire::Variant::Bytes("GRU"), "ATL", "", "T"}, {},
         "EArgumentType");
    open("an array for a string", "GetVooProgServ",
         {wire::Variant::Array(0, {"GRU"}), "0101", "0000000001"}, {}, "EArgumentType");
    open("a date for the take-off text", "GetSiglaComp",
         {"GRU", "0101", "0000000001", "1234", "01", QDateTime(QDate(2025, 3, 10), QTime(14, 35))},
         {}, "EArgumentType");
    open("null company", "GetVooProgServ", {"GRU", wire::Variant(), "0000000001"}, {1},
         "EArgumentType");
    open("a string for the delta", "SetVooProgServ", {"GRU"}, {}, "EArgumentType");
    open("a packet that is no delta", "SetVooProgServ", {plain}, {}, "EArgumentType");
    open("a delta without the flight key", "SetVooProgServ", {keyless}, {}, "EArgumentType");
    open("by reference where none is taken", "GetProgServico", {"GRU", "ATL", "", "T"}, {0},
         "EArgumentType");
    open("the branch by reference", "GetVooProgServ", {"GRU", "0101", "0000000001"}, {0},
         "EArgumentType");
    open("unknown method", "CancelEverything", {}, {}, "EUnknownMethod");
    open("method name in another case", "getprogservico", {"GRU", "ATL", "", "T"}, {},
         "EUnknownMethod");
}

// Hostile text in every argument of every method, and in every key field of a delta:
// plain text to the server, which finds nothing by it and changes nothing.
void addTextRows(const QString& kind, const QString& text, const QString& inArguments,
                 const QString& inDelta) {
    // Each text gives 21 rows: 16 for the arguments and 5 for the delta's key fields.
    for (const Method& method : methods()) {
        for (int position = 0; position < method.valid.size(); ++position) {
            Args args = method.valid;
            // The other arguments keep finding the fixture's data, so if the text were taken as
            // part of a query or as a pattern, rows would come back and the test would fail.
            args[position] = text;
            addRow(QStringLiteral("%1 in %2 argument %3").arg(kind, method.name).arg(position),
                   callFrame(method.name, args), true, inArguments, false);
        }
    }
    // Stops before the sixth field, the take-off, which is no text.
    for (int field = 0; field < 5; ++field) {
        addRow(QStringLiteral("%1 in delta key field %2").arg(kind).arg(field),
               callFrame("SetVooProgServ", {flightDeletion(field, text)}), true, inDelta, false);
    }
}

void addHostileTextRows() {
    // The percent sign and the underscore would match any value in a LIKE pattern and must be
    // taken as themselves here. The oversize string has to fit in a frame, or the connection would
    // be closed with EFrameTooLarge instead.
    const QList<std::pair<const char*, QString>> texts{
        {"always true", "' OR '1'='1"},
        {"comment", "GRU' --"},
        {"stacked statement", "'; DELETE FROM PROGSERV; --"},
        {"number or true", "0000000001' OR 'x'='x"},
        {"wildcard", "%"},
        {"single-character wildcard", "_"},
        {"double quote", "\"PROGSERV\""},
        {"backslash", "\\'"},
        {"oversize string", QString(30000, 'G')},
    };
    for (const auto& [kind, text] : texts) {
        // A deletion has no empty result to give, so with the text in a delta a refusal is the one
        // right answer.
        addTextRows(QString::fromUtf8(kind), text, nothingFound, refusal);
    }
    // No code holds a NUL, and PostgreSQL refuses one in text: a bad argument everywhere.
    addTextRows(QString::fromLatin1(nulText), QString(QChar(0)) + "GRU",
                QStringLiteral("EArgumentType"), QStringLiteral("EArgumentType"));
}

// Sends a call with good arguments, used both for the other desk and to show that a bad desk's
// connection still works after an error.
bool served(WireClient& desk) {
    return answerOf(desk.call("GetProgServico", {"GRU", "ATL", "", "T"})).succeeded();
}

// The answer's verdict against the row's expectation; empty when it matches.
QString mismatch(const std::optional<wire::Message>& answer, const QString& expected, bool closes) {
    if (!answer) {
        return QStringLiteral("sem resposta");
    }
    const auto* error = std::get_if<wire::CallError>(&*answer);
    if (expected == refusal || expected == nothingFound) {
        const MethodAnswer result = answerOf(answer);
        // A cancellation's success carries no packet, so it never passes for a read.
        const bool emptyRead = result.succeeded() &&
                               result.payload.type() == wire::Variant::Type::Packet &&
                               result.rows().isEmpty();
        if (result.refused() || (expected == nothingFound && emptyRead)) {
            return {};
        }
        return error ? QStringLiteral("erro ") + error->errorClass
                     : QStringLiteral("situação %1, %2 linhas")
                           .arg(result.status)
                           .arg(result.rows().size());
    }
    if (!error) {
        return QStringLiteral("resposta sem erro");
    }
    if (error->errorClass != expected) {
        return QStringLiteral("classe de erro ") + error->errorClass;
    }
    if (error->message.isEmpty()) {
        return QStringLiteral("erro sem mensagem");
    }
    if (error->id.has_value() == closes) {
        return QStringLiteral("o id do erro não condiz com o destino da conexão");
    }
    return {};
}

} // namespace

class tst_badinput : public ServerTestCase {
    Q_OBJECT

public:
    // The rows rely on testFrameLimit and testMessageTimeoutMs, so the server has to be started
    // with limits that agree with them.
    tst_badinput() : ServerTestCase(QStringLiteral("badinput"), testLimitArguments()) {}

private Q_SLOTS:
    void badInputIsAnsweredAndContained_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("helloFirst");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("closes");
        addFrameRows();
        addCallRows();
        addHostileTextRows();
    }
    void badInputIsAnsweredAndContained() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, helloFirst);
        QFETCH(QString, expected);
        QFETCH(bool, closes);
        const QString before = backend_->database->snapshot();
        WireClient bad;
        QVERIFY(bad.connectTo(backend_->server->port()));
        if (helloFirst) {
            QVERIFY(bad.hello());
        }
        bad.sendRaw(bytes);
        // While the server waits on the bad desk, the others are answered at once.
        QVERIFY(served(client_));
        std::optional<wire::Message> answer = bad.receive(testMessageTimeoutMs * 5);
        if (!helloFirst && answer && std::holds_alternative<wire::Welcome>(*answer)) {
            answer = bad.receive(testMessageTimeoutMs * 5);
        }
        const QString wrong = mismatch(answer, expected, closes);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (closes) {
            QVERIFY(bad.waitClosed());
        } else {
            QVERIFY(served(bad));
        }
        QVERIFY(served(client_));
        QCOMPARE(backend_->database->snapshot(), before);
    }
};

QTEST_GUILESS_MAIN(tst_badinput)
#include "tst_badinput.moc"
