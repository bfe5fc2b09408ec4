/*
 * Turns protocol messages into CBOR maps and back, refusing a map whose keys do not suit its type.
 * Decoding has two stages because keys may come in any order: readMessage hands each value to
 * Parts::read, which judges it alone, and Parts::decoded then checks keys and values against each
 * other and builds the Message. The tables kKeyNames and kTypes serve both directions, so the
 * names written are the names accepted. Encoding picks a write overload by the message's type;
 * each one states its map's entry count before the entries themselves.
 */
#include "wire/message.h"

#include "cbor_stream_p.h"
#include "wire/wire_error.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace wire {

// Messages are written and read with the value codec's own steps.
using namespace detail;

namespace {

// Being noreturn, it ends the caller's path, so code after a check may rely on it, as decoded()
// does when it dereferences id.
[[noreturn]] void malformed(const QString& why) {
    throw WireError(QString::fromLatin1(ErrorClass::Protocol),
                    QStringLiteral("Mensagem malformada: %1.").arg(why));
}

// Every key a message may hold; which of them a message of each type must or may hold is
// checked once its whole map is read, since "type" may come anywhere in it.
enum Key {
    kType,
    kVersion,
    kModule,
    kShortDate,
    kLongTime,
    kToken,
    kDeskHost,
    kDeskUser,
    kDeskBranch,
    kId,
    kMethod,
    kArgs,
    kByRef,
    kValue,
    kRefs,
    kClass,
    kMessage,
    // Must stay last: it is the size of kKeyNames and the bound of the loops over keys.
    kKeyCount
};

// Indexed by Key, so the order here must follow the enumeration exactly; a swapped pair would
// still compile and exchange two keys on the wire.
constexpr std::array<QLatin1StringView, kKeyCount> kKeyNames{
    QLatin1StringView("type"),           QLatin1StringView("version"),
    QLatin1StringView("module"),         QLatin1StringView("shortDateFormat"),
    QLatin1StringView("longTimeFormat"), QLatin1StringView("token"),
    QLatin1StringView("deskHost"),       QLatin1StringView("deskUser"),
    QLatin1StringView("deskBranch"),     QLatin1StringView("id"),
    QLatin1StringView("method"),         QLatin1StringView("args"),
    QLatin1StringView("byRef"),          QLatin1StringView("value"),
    QLatin1StringView("refs"),           QLatin1StringView("class"),
    QLatin1StringView("message"),
};

// One bit per key, so a set of keys is a plain unsigned: kType gives 1, kToken (position 5) gives
// 32. The 17 keys fit its 32 bits.
constexpr unsigned bit(Key key) {
    return 1u << key;
}

struct MessageType {
    QLatin1StringView name;
    // Both sets are made of bit(key) values. A key in neither set makes a message of this type
    // malformed.
    unsigned required;
    unsigned optional;
};

// These are positions in kTypes, so both must keep the same order: decoded() finds a position by
// name and compares it with these.
enum TypeIndex { kHello, kWelcome, kCall, kResult, kError };

constexpr std::array<MessageType, 5> kTypes{{
    {QLatin1StringView("hello"),
     bit(kType) | bit(kVersion) | bit(kModule) | bit(kShortDate) | bit(kLongTime),
     bit(kToken) | bit(kDeskHost) | bit(kDeskUser) | bit(kDeskBranch)},
    {QLatin1StringView("welcome"), bit(kType) | bit(kVersion), 0},
    {QLatin1StringView("call"), bit(kType) | bit(kId) | bit(kMethod) | bit(kArgs) | bit(kByRef), 0},
    {QLatin1StringView("result"), bit(kType) | bit(kId) | bit(kValue) | bit(kRefs), 0},
    {QLatin1StringView("error"), bit(kType) | bit(kId) | bit(kClass) | bit(kMessage), 0},
}};

QString quoted(Key key) {
    return QStringLiteral("\"%1\"").arg(kKeyNames[key]);
}

// For the entries of "byRef" and the positions in "refs", `key` names the list or map around the
// number, so an error points at the whole of it.
qint64 unsignedInteger(CborReader& reader, Key key) {
    const std::optional<qint64> value = IntegerOf(reader);
    if (!value || *value < 0) {
        malformed(QStringLiteral("%1 deve ser um inteiro sem sinal").arg(quoted(key)));
    }
    Advance(reader);
    return *value;
}

// Both bounds are inclusive and count UTF-16 units, so a character outside the basic plane counts
// as two.
QString text(CborReader& reader, Key key, int minLength, int maxLength) {
    if (!reader.isString()) {
        malformed(QStringLiteral("%1 deve ser texto").arg(quoted(key)));
    }
    QString text = ReadText(reader);
    if (text.size() < minLength || text.size() > maxLength) {
        malformed(QStringLiteral("%1 deve ter de %2 a %3 caracteres")
                      .arg(quoted(key))
                      .arg(minLength)
                      .arg(maxLength));
    }
    return text;
}

// The length has already been held to its range by text(), so IsDeskIdentity can fail here only
// over a control character, which is what the error says.
QString deskIdentity(CborReader& reader, Key key) {
    QString value = text(reader, key, 1, kMaxDeskIdentityLength);
    if (!IsDeskIdentity(value)) {
        malformed(QStringLiteral("%1 contém caractere de controle").arg(quoted(key)));
    }
    return value;
}

// Enters the list or map under key, refusing more than kMaxArguments entries whether its
// head counts them or not; `more` then says whether another entry follows.
class Entries {
public:
    Entries(CborReader& reader, Key key) : reader_(reader), key_(key) {
        // A head that counts too many entries is refused before any is read. A container of
        // indefinite length has no count and is left to more().
        if (reader.isLengthKnown() && reader.length() > quint64(kMaxArguments)) {
            tooMany();
        }
        EnterContainer(reader);
    }

    // Call it once before each entry, or each pair of a map, and until it returns false: that last
    // call is the one that leaves the container, and without it the reader would not get back to
    // the message's own keys.
    bool more() {
        if (!reader_.hasNext()) {
            LeaveContainer(reader_);
            return false;
        }
        // Exactly kMaxArguments entries pass; one more is refused before its value is read.
        if (++count_ > kMaxArguments) {
            tooMany();
        }
        return true;
    }

private:
    [[noreturn]] void tooMany() const {
        malformed(QStringLiteral("%1 passa de %2 elementos").arg(quoted(key_)).arg(kMaxArguments));
    }

    CborReader& reader_;
    Key key_;
    int count_ = 0;
};

// What a message map held, each key read as the type of its value asks.
struct Parts {
    // The bit of each key met so far, set by readMessage. It tells an absent key from one whose
    // value equals the default.
    unsigned seen = 0;
    QString type;
    qint64 version = 0;
    QString module;
    QString shortDate;
    QString longTime;
    QString token;
    QString deskHost;
    QString deskUser;
    QString deskBranch;
    std::optional<qint64> id;
    QString method;
    QList<Variant> args;
    // Kept as qint64 until decoded() has checked the range, so that narrowing to int cannot turn a
    // huge position into a valid one.
    QList<qint64> byRef;
    Variant value;
    QMap<int, Variant> refs;
    QString errorClass;
    QString message;

    void read(CborReader& reader, Key key);
    Message decoded() const;
};

// Takes the one value under `key` off the reader, leaving it at the next key. Nothing here may
// depend on another key's value, which may not have been read yet.
void Parts::read(CborReader& reader, Key key) {
    switch (key) {
    case kType:
        if (!reader.isString()) {
            malformed(QStringLiteral("falta o tipo da mensagem"));
        }
        type = ReadText(reader);
        return;
    case kVersion:
        version = unsignedInteger(reader, key);
        return;
    case kModule:
        module = text(reader, key, 1, kMaxModuleNameLength);
        return;
    case kShortDate:
        shortDate = text(reader, key, 0, kMaxFormatLength);
        return;
    case kLongTime:
        longTime = text(reader, key, 0, kMaxFormatLength);
        return;
    case kToken:
        token = text(reader, key, 1, kMaxTokenLength);
        return;
    case kDeskHost:
        deskHost = deskIdentity(reader, key);
        return;
    case kDeskUser:
        deskUser = deskIdentity(reader, key);
        return;
    case kDeskBranch:
        deskBranch = deskIdentity(reader, key);
        return;
    case kId:
        // A null leaves `id` empty although the key counts as seen. decoded() accepts that for an
        // error and refuses it for a call or a result.
        if (reader.isNull()) {
            Advance(reader);
        } else {
            id = unsignedInteger(reader, key);
        }
        return;
    case kMethod:
        method = text(reader, key, 1, kMaxMethodNameLength);
        return;
    case kArgs: {
        if (!reader.isArray()) {
            malformed(QStringLiteral("%1 deve ser uma lista").arg(quoted(key)));
        }
        Entries entries(reader, key);
        while (entries.more()) {
            args.append(ReadValue(reader));
        }
        return;
    }
    case kByRef: {
        if (!reader.isArray()) {
            malformed(QStringLiteral("%1 deve ser uma lista").arg(quoted(key)));
        }
        Entries entries(reader, key);
        while (entries.more()) {
            // Range and order wait for decoded(), since "args" may come later in the map.
            byRef.append(unsignedInteger(reader, key));
        }
        return;
    }
    case kValue:
        value = ReadValue(reader);
        return;
    case kRefs: {
        if (!reader.isMap()) {
            malformed(QStringLiteral("%1 deve ser um mapa").arg(quoted(key)));
        }
        Entries entries(reader, key);
        while (entries.more()) {
            const qint64 index = unsignedInteger(reader, key);
            // The range test runs first, so the cast to int sees only values below kMaxArguments.
            // A repeated position is refused instead of replacing the earlier value.
            if (index >= kMaxArguments || refs.contains(static_cast<int>(index))) {
                malformed(QStringLiteral("posição inválida ou repetida em \"refs\""));
            }
            refs.insert(static_cast<int>(index), ReadValue(reader));
        }
        return;
    }
    case kClass:
        errorClass = text(reader, key, 1, kMaxErrorClassLength);
        return;
    case kMessage:
        message = text(reader, key, 0, kMaxErrorMessageLength);
        return;
    // Not a real key: readMessage refuses unknown names before it calls this.
    case kKeyCount:
        break;
    }
}

// The order of the checks matters: the type selects the key sets, and the required keys must be
// known to be present before their values are used, because an absent key only leaves a default
// behind.
Message Parts::decoded() const {
    if (!(seen & bit(kType))) {
        malformed(QStringLiteral("falta o tipo da mensagem"));
    }
    qsizetype typeIndex = 0;
    while (typeIndex < qsizetype(kTypes.size()) && type != kTypes[typeIndex].name) {
        ++typeIndex;
    }
    if (typeIndex == qsizetype(kTypes.size())) {
        malformed(QStringLiteral("tipo de mensagem desconhecido"));
    }
    const MessageType& kind = kTypes[typeIndex];
    // Catches keys that exist in the protocol but not in this type. A welcome allows bits 1 and 2;
    // with a "token" as well, `seen` is 35, and 35 & ~3 leaves 32, so it is refused.
    if (seen & ~(kind.required | kind.optional)) {
        malformed(QStringLiteral("chave desconhecida"));
    }
    for (int key = 0; key < kKeyCount; ++key) {
        if ((kind.required & bit(Key(key))) && !(seen & bit(Key(key)))) {
            malformed(QStringLiteral("falta a chave %1").arg(quoted(Key(key))));
        }
    }
    // The other types have no version key, so their version stays 0 and must not be compared.
    if ((typeIndex == kHello || typeIndex == kWelcome) && version != kProtocolVersion) {
        malformed(QStringLiteral("versão de protocolo não suportada"));
    }
    // The key itself is present by now, so an empty `id` means that it was null.
    if ((typeIndex == kCall || typeIndex == kResult) && !id) {
        malformed(QStringLiteral("%1 deve ser um inteiro sem sinal").arg(quoted(kId)));
    }
    switch (typeIndex) {
    case kHello:
        return Hello{module, shortDate, longTime, token, deskHost, deskUser, deskBranch};
    case kWelcome:
        return Welcome{};
    case kCall: {
        CallRequest call{*id, method, args, {}};
        for (qint64 index : byRef) {
            // Each position must exist in args and be greater than the one before. With three
            // arguments, [0, 2] passes, while [2, 0], [1, 1] and [3] are refused.
            if (index >= args.size() || (!call.byRef.isEmpty() && index <= call.byRef.last())) {
                malformed(QStringLiteral("\"byRef\" deve listar posições de argumentos em ordem "
                                         "crescente, sem repetir"));
            }
            call.byRef.append(static_cast<int>(index));
        }
        return call;
    }
    case kResult:
        return CallResult{*id, value, refs};
    // Only kError is left, as an unknown type was refused above. Its `id` is passed on even when
    // empty.
    default:
        return CallError{id, errorClass, message};
    }
}

Message readMessage(CborReader& reader) {
    if (!reader.isMap()) {
        CheckCbor(reader);
        malformed(QStringLiteral("a mensagem deve ser um mapa"));
    }
    EnterContainer(reader);
    Parts parts;
    while (reader.hasNext()) {
        if (!reader.isString()) {
            malformed(QStringLiteral("chave que não é texto"));
        }
        const QString name = ReadText(reader);
        // The position found in kKeyNames is the Key itself; ending at kKeyCount means no name
        // matched.
        int key = 0;
        while (key < kKeyCount && name != kKeyNames[key]) {
            ++key;
        }
        if (key == kKeyCount) {
            malformed(QStringLiteral("chave desconhecida"));
        }
        // Checked before the value is read: a second "args" would otherwise append to the first
        // list.
        if (parts.seen & bit(Key(key))) {
            malformed(QStringLiteral("chave \"%1\" repetida").arg(name));
        }
        parts.seen |= bit(Key(key));
        parts.read(reader, Key(key));
    }
    LeaveContainer(reader);
    return parts.decoded();
}

// ---- Writing

void writeKey(CborWriter& writer, Key key) {
    writer.text(kKeyNames[key]);
}

// Writes a complete key and value, so it uses up one of the entries counted in the map's head.
void writeType(CborWriter& writer, TypeIndex type) {
    writeKey(writer, kType);
    writer.text(kTypes[type].name);
}

void write(CborWriter& writer, const Hello& hello) {
    // The two arrays are paired by position and must be kept in the same order.
    const QString* optional[] = {&hello.token, &hello.deskHost, &hello.deskUser, &hello.deskBranch};
    const Key optionalKeys[] = {kToken, kDeskHost, kDeskUser, kDeskBranch};
    // The head goes out before the entries, so the optional ones are counted ahead: with only
    // token and deskHost set, 5 + 2 gives 7.
    writer.map(5 + std::count_if(std::begin(optional), std::end(optional),
                                 [](const QString* value) { return !value->isEmpty(); }));
    writeType(writer, kHello);
    writeKey(writer, kVersion);
    writer.integer(kProtocolVersion);
    writeKey(writer, kModule);
    writer.text(hello.module);
    writeKey(writer, kShortDate);
    writer.text(hello.shortDateFormat);
    writeKey(writer, kLongTime);
    writer.text(hello.longTimeFormat);
    for (std::size_t i = 0; i < std::size(optional); ++i) {
        // Must be the same test as in the count above, or the head would not match the entries.
        // Empty texts are left out because Parts::read requires at least one character under these
        // keys.
        if (!optional[i]->isEmpty()) {
            writeKey(writer, optionalKeys[i]);
            writer.text(*optional[i]);
        }
    }
}

void write(CborWriter& writer, const Welcome&) {
    writer.map(2);
    writeType(writer, kWelcome);
    writeKey(writer, kVersion);
    writer.integer(kProtocolVersion);
}

void write(CborWriter& writer, const CallRequest& call) {
    // The count covers the five pairs below, type included; adding a key means raising it, and
    // also extending the type's row in kTypes, or decoding refuses the message.
    writer.map(5);
    writeType(writer, kCall);
    writeKey(writer, kId);
    writer.integer(call.id);
    writeKey(writer, kMethod);
    writer.text(call.method);
    writeKey(writer, kArgs);
    writer.array(quint64(call.args.size()));
    for (const Variant& arg : call.args) {
        WriteValue(writer, arg);
    }
    writeKey(writer, kByRef);
    writer.array(quint64(call.byRef.size()));
    for (int index : call.byRef) {
        writer.integer(qint64(index));
    }
}

void write(CborWriter& writer, const CallResult& result) {
    writer.map(4);
    writeType(writer, kResult);
    writeKey(writer, kId);
    writer.integer(result.id);
    writeKey(writer, kValue);
    WriteValue(writer, result.value);
    writeKey(writer, kRefs);
    writer.map(quint64(result.refs.size()));
    // QMap iterates by ascending key, so the positions go out in order.
    for (auto it = result.refs.cbegin(); it != result.refs.cend(); ++it) {
        writer.integer(qint64(it.key()));
        WriteValue(writer, it.value());
    }
}

void write(CborWriter& writer, const CallError& error) {
    writer.map(4);
    writeType(writer, kError);
    writeKey(writer, kId);
    // The key is written even without an id, as null, because "id" is required in an error too.
    if (error.id) {
        writer.integer(*error.id);
    } else {
        writer.null();
    }
    writeKey(writer, kClass);
    writer.text(error.errorClass);
    writeKey(writer, kMessage);
    writer.text(error.message);
}

void writeMessage(CborWriter& writer, const Message& message) {
    // Overload resolution picks the writer, so a Message alternative without a matching write()
    // does not compile.
    std::visit([&writer](const auto& typed) { write(writer, typed); }, message);
}

} // namespace

QByteArray EncodeMessage(const Message& message) {
    QByteArray payload;
    CborWriter writer(payload);
    writeMessage(writer, message);
    return payload;
}

QByteArray EncodeMessageFrame(const Message& message, qint64 maxFrameBytes) {
    // The payload goes right after the header's place, in the same buffer.
    QByteArray frame(kFrameHeaderBytes, '\0');
    {
        // The inner scope ends the writer before sealing: its destructor cuts the array back to
        // the bytes written, and SealFrame takes the payload length from the array's size.
        CborWriter writer(frame);
        writeMessage(writer, message);
    }
    SealFrame(frame, maxFrameBytes);
    return frame;
}

Message DecodeMessage(QByteArrayView payload) {
    CborReader reader(payload);
    try {
        Message message = readMessage(reader);
        CheckCbor(reader);
        // The payload must be one item and nothing more: if the map ends at offset 9 of a 10-byte
        // payload, the message is refused.
        if (reader.currentOffset() != payload.size()) {
            malformed(QStringLiteral("bytes a mais depois do item CBOR"));
        }
        return message;
    } catch (const WireError&) {
        // Rethrown untouched, so it keeps the error class it was thrown with.
        throw;
    } catch (const Error& e) {
        // The reader's own error takes precedence, since it says what is wrong with the CBOR
        // itself; without one, the text of the caught error is kept and only its class changes.
        if (reader.lastError() != QCborError::NoError) {
            malformed(QStringLiteral("CBOR inválido (%1)").arg(reader.lastError().toString()));
        }
        // A value inside was malformed.
        throw WireError(QString::fromLatin1(ErrorClass::Protocol), QString::fromUtf8(e.what()));
    }
}

// The desk's identity goes into the server's audit table and log: no control character
// may break a line there or be refused by the database.
bool IsDeskIdentity(const QString& value) {
    // The limits match those deskIdentity() gives to text(), so both agree on length. Tab and line
    // feed are among the characters refused.
    return !value.isEmpty() && value.size() <= kMaxDeskIdentityLength &&
           std::none_of(value.cbegin(), value.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace wire
