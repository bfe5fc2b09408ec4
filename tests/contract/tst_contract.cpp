// The contract as docs/protocol.md states it for anyone writing a peer: each module's
// name, each method's argument counts and by-reference position, each packet's fields in
// order with their types and sizes, the error classes and the default port. Code and page
// are read side by side, so neither can drift from the other unnoticed.
#include "common/localtables.h"
#include "contract/canprogserv.h"
#include "contract/localcache.h"
#include "wire/wire_error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

using contract::Method;

// One row of a method table: | `Name` | arguments | payload |.
struct MethodRow {
    QString name;
    QString arguments;
    QString payload;
};

QString protocolPage() {
    QFile file(QStringLiteral(MAC_PROTOCOL_PAGE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text from the heading that holds `title` to the next heading of its level or above.
QString section(const QString& page, const QString& title) {
    const qsizetype start = page.indexOf(title);
    if (start < 0) {
        return {};
    }
    const qsizetype next = page.indexOf(QStringLiteral("\n## "), start);
    return page.mid(start, next < 0 ? -1 : next - start);
}

QList<MethodRow> methodRows(const QString& text) {
    static const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| ([^|]*) \\| (.*) \\|$"),
                                        QRegularExpression::MultilineOption);
    QList<MethodRow> rows;
    for (const QRegularExpressionMatch& m : row.globalMatch(text)) {
        rows.append({m.captured(1), m.captured(2), m.captured(3)});
    }
    return rows;
}

// "0 branch code; 1 company code, **by reference**; 2 ...": 3; "none": 0.
int argumentCount(const QString& arguments) {
    static const QRegularExpression position(QStringLiteral("(?:^|; )(\\d+) "));
    int count = 0;
    for (const QRegularExpressionMatch& m : position.globalMatch(arguments)) {
        count = std::max(count, m.captured(1).toInt() + 1);
    }
    return count;
}

int byRefPosition(const QString& arguments) {
    static const QRegularExpression position(QStringLiteral("(?:^|; )(\\d+) [^;]*by reference"));
    const QRegularExpressionMatch m = position.match(arguments);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "`NMCIA` string 50, `DTDECOLVOO` date-time, ...": the fields a payload lists, in order.
QList<wire::FieldDesc> listedFields(const QString& payload) {
    static const QRegularExpression field(
        QStringLiteral("`([A-Z]+)` (string (\\d+)|float|date-time)"));
    QList<wire::FieldDesc> fields;
    for (const QRegularExpressionMatch& m : field.globalMatch(payload)) {
        const QString type = m.captured(2);
        fields.append({m.captured(1),
                       type == u"float"       ? wire::FieldType::Float
                       : type == u"date-time" ? wire::FieldType::DateTime
                                              : wire::FieldType::String,
                       m.captured(3).toInt()});
    }
    return fields;
}

// The packet a reading method answers with.
QList<wire::FieldDesc> answerFields(Method method) {
    switch (method) {
    case Method::GetProgServico:
        return contract::ProgrammeFields();
    case Method::GetVooProgServ:
        return contract::FlightFields();
    case Method::GetSiglaComp:
        return contract::ClassFields();
    default:
        return {};
    }
}

} // namespace

class tst_contract : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!page_.isEmpty(), MAC_PROTOCOL_PAGE); }

    // Every row of section 7 takes a count the contract gives, the by-reference argument
    // where the contract puts it, and lists the fields the contract's packet has.
    void canProgServMethodsAreAsDocumented() {
        const QString text = section(page_, QStringLiteral("## 7. The remote data module `%1`")
                                                .arg(QLatin1String(contract::ModuleName)));
        QVERIFY2(!text.isEmpty(), "section 7 names the module");
        // The first table: what each method takes and answers (the next says what it refuses).
        const QList<MethodRow> rows =
            methodRows(text.left(text.indexOf(QStringLiteral("|\n\n")) + 1));
        QSet<QString> documented;
        for (const MethodRow& row : rows) {
            if (row.name == u"method") {
                continue;
            }
            const auto shape =
                std::find_if(contract::Methods.begin(), contract::Methods.end(),
                             [&](const contract::MethodShape& s) { return row.name == s.name; });
            QVERIFY2(shape != contract::Methods.end(), qPrintable(row.name));
            documented.insert(row.name);
            const int count = argumentCount(row.arguments);
            QVERIFY2(contract::Takes(shape->method, count),
                     qPrintable(QStringLiteral("%1 with %2").arg(row.name).arg(count)));
            const int byRef = byRefPosition(row.arguments);
            if (byRef >= 0) {
                QCOMPARE(byRef, shape->byRefPosition);
            }
            const QList<wire::FieldDesc> fields = listedFields(row.payload);
            if (!fields.isEmpty()) {
                QCOMPARE(fields, answerFields(shape->method));
            }
        }
        for (const contract::MethodShape& shape : contract::Methods) {
            QVERIFY2(documented.contains(QLatin1String(shape.name)), shape.name);
        }
        // Each count the contract takes has its row, the by-reference one too.
        for (const contract::MethodShape& shape : contract::Methods) {
            for (int count : contract::ArgumentCounts(shape.method)) {
                QVERIFY2(std::any_of(rows.begin(), rows.end(),
                                     [&](const MethodRow& row) {
                                         return row.name == QLatin1String(shape.name) &&
                                                argumentCount(row.arguments) == count;
                                     }),
                         qPrintable(QStringLiteral("%1 with %2").arg(shape.name).arg(count)));
            }
        }
    }

    void localCacheIsAsDocumented() {
        const QString text =
            section(page_, QStringLiteral("### The remote data module `%1`")
                               .arg(QLatin1String(contract::localcache::ModuleName)));
        QVERIFY2(!text.isEmpty(), "section 7 names the cache module");
        const QList<MethodRow> rows = methodRows(text);
        const auto row = std::find_if(rows.begin(), rows.end(), [](const MethodRow& r) {
            return r.name == QLatin1String(contract::localcache::TableMethod);
        });
        QVERIFY(row != rows.end());
        QCOMPARE(argumentCount(row->arguments), contract::localcache::TableMethodArguments);
        QList<wire::FieldDesc> expected;
        for (const common::LocalTable& table : common::localTables()) {
            expected.append(table.fields());
        }
        QCOMPARE(listedFields(row->payload), expected);
    }

    void errorClassesAreAsDocumented() {
        static const QRegularExpression documentedClass(QStringLiteral("^\\| `(E\\w+)` \\|"),
                                                        QRegularExpression::MultilineOption);
        QSet<QString> documented;
        for (const QRegularExpressionMatch& m :
             documentedClass.globalMatch(section(page_, QStringLiteral("## 5. Error classes")))) {
            documented.insert(m.captured(1));
        }
        using namespace wire::ErrorClass;
        QSet<QString> known;
        for (const char* errorClass :
             {FrameTooLarge, Protocol, UnknownModule, AccessDenied, ServerBusy, IdleTimeout,
              UnknownMethod, ArgumentCount, ArgumentType, Database, Server}) {
            known.insert(QLatin1String(errorClass));
        }
        QCOMPARE(documented, known);
    }

    void defaultPortIsAsDocumented() {
        QVERIFY(section(page_, QStringLiteral("## 1. Transport and framing"))
                    .contains(QStringLiteral("port %1").arg(contract::DefaultPort)));
    }

private:
    const QString page_ = protocolPage();
};

QTEST_GUILESS_MAIN(tst_contract)
#include "tst_contract.moc"
