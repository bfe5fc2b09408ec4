/*
 * Converts between Message, a variant of five structs, and the CBOR map that carries it.
 * DecodeMessage picks a decoder by the "type" text; the decoder builds a Fields, which checks the
 * set of keys, and then reads each value through an accessor that checks its kind and range.
 * EncodeMessage picks an encode overload by the struct held. Lengths and counts are checked on
 * decoding only, so code that fills a struct for sending must keep to the same limits.
 */
#include "datasnap/message.h"

#include "datasnap/cbor.h"
#include "datasnap/wire_error.h"

#include <QCborArray>
#include <QCborMap>

#include <algorithm>
#include <initializer_list>

namespace ds {

namespace {

[[noreturn]] void malformed(const QString& why) {
    throw WireError(QString::fromLatin1(ErrorClass::Protocol),
                    QStringLiteral("Mensagem malformada: %1.").arg(why));
}

QString quoted(QLatin1StringView key) {
    return QStringLiteral("\"%1\"").arg(key);
}

// The keys of one message map, each at most once and no other accepted; all required but
// the optional ones.
class Fields {
public:
    // Checks the whole set of keys before a value is read, so value() on a required key finds the
    // message's own item. An optional key needs has() first, because value() gives an undefined
    // QCborValue when it is absent.
    Fields(const QCborMap& map, std::initializer_list<QLatin1StringView> keys,
           std::initializer_list<QLatin1StringView> optional = {}) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!it.key().isString()) {
                malformed(QStringLiteral("chave que não é texto"));
            }
            const QString key = it.key().toString();
            if (std::find(keys.begin(), keys.end(), key) == keys.end() &&
                std::find(optional.begin(), optional.end(), key) == optional.end()) {
                malformed(QStringLiteral("chave desconhecida"));
            }
            // Without this test the insert below would silently replace the first value with the
            // second.
            if (values_.contains(key)) {
                malformed(QStringLiteral("chave \"%1\" repetida").arg(key));
            }
            values_.insert(key, it.value());
        }
        for (QLatin1StringView key : keys) {
            if (!values_.contains(key)) {
                malformed(QStringLiteral("falta a chave %1").arg(quoted(key)));
            }
        }
    }

    QCborValue value(QLatin1StringView key) const { return values_.value(key); }
    bool has(QLatin1StringView key) const { return values_.contains(key); }

    // Both bounds are inclusive and count UTF-16 units, as QString::size() does, so a character
    // outside the basic plane counts as two. A minLength of 1 refuses an empty text.
    QString text(QLatin1StringView key, int minLength, int maxLength) const {
        const QCborValue item = value(key);
        if (!item.isString()) {
            malformed(QStringLiteral("%1 deve ser texto").arg(quoted(key)));
        }
        const QString text = item.toString();
        if (text.size() < minLength || text.size() > maxLength) {
            malformed(QStringLiteral("%1 deve ter de %2 a %3 caracteres")
                          .arg(quoted(key))
                          .arg(minLength)
                          .arg(maxLength));
        }
        return text;
    }

    qint64 unsignedInteger(QLatin1StringView key) const { return asUnsigned(value(key), key); }

    // Only a CBOR null gives nullopt; a negative number or a text still ends in the error of
    // asUnsigned.
    std::optional<qint64> nullableUnsigned(QLatin1StringView key) const {
        const QCborValue item = value(key);
        if (item.isNull()) {
            return std::nullopt;
        }
        return asUnsigned(item, key);
    }

    QCborArray array(QLatin1StringView key, int maxCount) const {
        const QCborValue item = value(key);
        if (!item.isArray()) {
            malformed(QStringLiteral("%1 deve ser uma lista").arg(quoted(key)));
        }
        const QCborArray array = item.toArray();
        // Bounds the count before the caller converts an element.
        if (array.size() > maxCount) {
            malformed(QStringLiteral("%1 passa de %2 elementos").arg(quoted(key)).arg(maxCount));
        }
        return array;
    }

    QCborMap map(QLatin1StringView key) const {
        const QCborValue item = value(key);
        if (!item.isMap()) {
            malformed(QStringLiteral("%1 deve ser um mapa").arg(quoted(key)));
        }
        return item.toMap();
    }

    // Static, so that list elements and map keys can be checked as well as whole fields; key then
    // names the enclosing field in the error. A floating-point 3.0 is not a CBOR integer and is
    // refused.
    static qint64 asUnsigned(const QCborValue& item, QLatin1StringView key) {
        if (!item.isInteger() || item.toInteger() < 0) {
            malformed(QStringLiteral("%1 deve ser um inteiro sem sinal").arg(quoted(key)));
        }
        return item.toInteger();
    }

private:
    QMap<QString, QCborValue> values_;
};

// Turns a failed conversion into a protocol error with the same text; a WireError passes through
// with its own class.
Variant decodeValue(const QCborValue& item) {
    try {
        return FromCbor(item);
    } catch (const WireError&) {
        throw;
    } catch (const Error& e) {
        throw WireError(QString::fromLatin1(ErrorClass::Protocol), QString::fromUtf8(e.what()));
    }
}

// Encoders and decoders share these names, so changing one changes the protocol in both
// directions.
constexpr QLatin1StringView kType("type");
constexpr QLatin1StringView kVersion("version");
constexpr QLatin1StringView kModule("module");
constexpr QLatin1StringView kShortDate("shortDateFormat");
constexpr QLatin1StringView kLongTime("longTimeFormat");
constexpr QLatin1StringView kToken("token");
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kMethod("method");
constexpr QLatin1StringView kArgs("args");
constexpr QLatin1StringView kByRef("byRef");
constexpr QLatin1StringView kValue("value");
constexpr QLatin1StringView kRefs("refs");
constexpr QLatin1StringView kClass("class");
constexpr QLatin1StringView kMessage("message");

// Demands exactly kProtocolVersion, with no range. Only hello and welcome carry a version; the
// other messages have no key for it.
void checkVersion(const Fields& fields) {
    if (fields.unsignedInteger(kVersion) != kProtocolVersion) {
        malformed(QStringLiteral("versão de protocolo não suportada"));
    }
}

Message decodeHello(const QCborMap& map) {
    // The keys are checked before the version, so a hello of another version with an extra key is
    // refused for the key.
    const Fields fields(map, {kType, kVersion, kModule, kShortDate, kLongTime}, {kToken});
    checkVersion(fields);
    // The two formats must be present but may be empty. The token is the reverse: it may be
    // absent, which reads as an empty string, but not present and empty.
    return Hello{fields.text(kModule, 1, kMaxModuleNameLength),
                 fields.text(kShortDate, 0, kMaxFormatLength),
                 fields.text(kLongTime, 0, kMaxFormatLength),
                 fields.has(kToken) ? fields.text(kToken, 1, kMaxTokenLength) : QString()};
}

Message decodeWelcome(const QCborMap& map) {
    checkVersion(Fields(map, {kType, kVersion}));
    return Welcome{};
}

Message decodeCall(const QCborMap& map) {
    const Fields fields(map, {kType, kId, kMethod, kArgs, kByRef});
    CallRequest call;
    call.id = fields.unsignedInteger(kId);
    call.method = fields.text(kMethod, 1, kMaxMethodNameLength);
    // The arguments are read before byRef, whose positions are checked against call.args.size().
    for (const QCborValue& arg : fields.array(kArgs, kMaxArguments)) {
        call.args.append(decodeValue(arg));
    }
    for (const QCborValue& position : fields.array(kByRef, kMaxArguments)) {
        const qint64 index = Fields::asUnsigned(position, kByRef);
        // Strict ascent rules out repeats by looking at the last accepted position alone. With
        // three arguments, [0, 2] passes, [2, 0] and [1, 1] fail at their second entry, and [3] is
        // out of range.
        if (index >= call.args.size() || (!call.byRef.isEmpty() && index <= call.byRef.last())) {
            malformed(QStringLiteral("\"byRef\" deve listar posições de argumentos em ordem "
                                     "crescente, sem repetir"));
        }
        call.byRef.append(static_cast<int>(index));
    }
    return call;
}

Message decodeResult(const QCborMap& map) {
    const Fields fields(map, {kType, kId, kValue, kRefs});
    CallResult result;
    result.id = fields.unsignedInteger(kId);
    result.value = decodeValue(fields.value(kValue));
    const QCborMap refs = fields.map(kRefs);
    // The limit in Fields::array() does not cover maps, so the count is checked here, before the
    // values are converted.
    if (refs.size() > kMaxArguments) {
        malformed(QStringLiteral("\"refs\" passa de %1 elementos").arg(kMaxArguments));
    }
    for (auto it = refs.cbegin(); it != refs.cend(); ++it) {
        const qint64 index = Fields::asUnsigned(it.key(), kRefs);
        // A result does not carry its call's argument count, so a position past that call's own
        // arguments passes here if it is below kMaxArguments. The bound is tested first, so the
        // cast to int never sees a larger number.
        if (index >= kMaxArguments || result.refs.contains(static_cast<int>(index))) {
            malformed(QStringLiteral("posição inválida ou repetida em \"refs\""));
        }
        result.refs.insert(static_cast<int>(index), decodeValue(it.value()));
    }
    return result;
}

Message decodeError(const QCborMap& map) {
    const Fields fields(map, {kType, kId, kClass, kMessage});
    // Unlike a result, an error may have a null id, kept as nullopt.
    return CallError{fields.nullableUnsigned(kId), fields.text(kClass, 1, kMaxErrorClassLength),
                     fields.text(kMessage, 0, kMaxErrorMessageLength)};
}

QCborArray encodeArgs(const QList<Variant>& args) {
    QCborArray array;
    for (const Variant& arg : args) {
        array.append(ToCbor(arg));
    }
    return array;
}

QCborValue encode(const Hello& hello) {
    QCborMap map{{kType, QStringLiteral("hello")},
                 {kVersion, kProtocolVersion},
                 {kModule, hello.module},
                 {kShortDate, hello.shortDateFormat},
                 {kLongTime, hello.longTimeFormat}};
    // decodeHello refuses an empty token, so the key is left out instead.
    if (!hello.token.isEmpty()) {
        map.insert(kToken, hello.token);
    }
    return map;
}

QCborValue encode(const Welcome&) {
    return QCborMap{{kType, QStringLiteral("welcome")}, {kVersion, kProtocolVersion}};
}

QCborValue encode(const CallRequest& call) {
    QCborArray byRef;
    for (int index : call.byRef) {
        byRef.append(index);
    }
    return QCborMap{{kType, QStringLiteral("call")},
                    {kId, call.id},
                    {kMethod, call.method},
                    {kArgs, encodeArgs(call.args)},
                    {kByRef, byRef}};
}

QCborValue encode(const CallResult& result) {
    QCborMap refs;
    for (auto it = result.refs.cbegin(); it != result.refs.cend(); ++it) {
        // The position goes in as an integer key, the form decodeResult demands.
        refs.insert(it.key(), ToCbor(it.value()));
    }
    return QCborMap{{kType, QStringLiteral("result")},
                    {kId, result.id},
                    {kValue, ToCbor(result.value)},
                    {kRefs, refs}};
}

// An error without an id is sent with an explicit null, since decodeError requires the key to be
// present.
QCborValue encode(const CallError& error) {
    return QCborMap{{kType, QStringLiteral("error")},
                    {kId, error.id ? QCborValue(*error.id) : QCborValue(nullptr)},
                    {kClass, error.errorClass},
                    {kMessage, error.message}};
}

} // namespace

QCborValue EncodeMessage(const Message& message) {
    // A type added to Message does not compile here until it has an encode overload. DecodeMessage
    // gives no such warning: its branch must be added by hand.
    return std::visit([](const auto& typed) { return encode(typed); }, message);
}

Message DecodeMessage(const QCborValue& item) {
    if (!item.isMap()) {
        malformed(QStringLiteral("a mensagem deve ser um mapa"));
    }
    const QCborMap map = item.toMap();
    // The type is looked up before the keys are checked, since it decides which keys are allowed.
    // Each decoder lists kType among its own keys, so a repeated "type" is still refused there.
    const QCborValue type = map.value(kType);
    if (!type.isString()) {
        malformed(QStringLiteral("falta o tipo da mensagem"));
    }
    const QString name = type.toString();
    if (name == QLatin1StringView("hello")) {
        return decodeHello(map);
    }
    if (name == QLatin1StringView("welcome")) {
        return decodeWelcome(map);
    }
    if (name == QLatin1StringView("call")) {
        return decodeCall(map);
    }
    if (name == QLatin1StringView("result")) {
        return decodeResult(map);
    }
    if (name == QLatin1StringView("error")) {
        return decodeError(map);
    }
    // malformed() does not return, so the function needs no value here. Type names must match
    // exactly, case included.
    malformed(QStringLiteral("tipo de mensagem desconhecido"));
}

} // namespace ds
