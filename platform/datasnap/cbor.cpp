/*
 * Converts Variants to CBOR values and back, including arrays and data packets, which travel as
 * maps told apart by their keys. ToCbor and encodePacket check what they send, while FromCbor goes
 * through decode, which accepts only the forms written here and raises Error for anything else.
 * Arrays recurse through decode with a depth count, and packets are read fields first because each
 * cell is fitted to its field's type.
 */
#include "datasnap/cbor.h"

#include "datasnap/datapacket.h"
#include "fieldvalue.h"

#include <QCborArray>
#include <QCborMap>

#include <array>
#include <limits>

namespace ds {

namespace {

const QString kLow = QStringLiteral("low");
const QString kItems = QStringLiteral("items");
const QString kFields = QStringLiteral("fields");
const QString kRows = QStringLiteral("rows");
const QString kDelta = QStringLiteral("delta");

// Read in both directions, by nameOf when encoding and by decodeFields when decoding. The texts
// are the wire format, so changing one breaks exchange with a peer that still uses the old text.
constexpr std::array<std::pair<FieldType, const char*>, 6> kFieldTypeNames{{
    {FieldType::String, "string"},
    {FieldType::Integer, "integer"},
    {FieldType::Float, "float"},
    {FieldType::DateTime, "datetime"},
    {FieldType::Boolean, "boolean"},
    {FieldType::Bytes, "bytes"},
}};

constexpr std::array<std::pair<RowState, const char*>, 4> kRowStateNames{{
    {RowState::Unmodified, "unmodified"},
    {RowState::Inserted, "inserted"},
    {RowState::Modified, "modified"},
    {RowState::Deleted, "deleted"},
}};

// A value absent from the table gives an empty text, which the decoder refuses as unknown, so a
// new enum value needs its entry in the table.
template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// Being noreturn, it lets the callers go on as if the check had passed, and lets decode's cases
// end without a return.
[[noreturn]] void malformed(const QString& what) {
    throw Error(QStringLiteral("Valor malformado na comunicação: %1.").arg(what));
}

// Encoder and decoder both use this to decide whether a delta row carries a third element, the
// values before the change.
bool hasOriginal(RowState state) {
    return state == RowState::Modified || state == RowState::Deleted;
}

QCborArray encodeValues(const QList<Variant>& values) {
    QCborArray array;
    for (const Variant& value : values) {
        array.append(ToCbor(value));
    }
    return array;
}

QCborValue encodePacket(const DataPacket& packet) {
    QCborArray fields;
    for (const FieldDesc& field : packet.fields) {
        fields.append(QCborArray{field.name, nameOf(kFieldTypeNames, field.type), field.size});
    }
    QCborArray rows;
    for (const PacketRow& row : packet.rows) {
        // A row needs one value per field, may have a state other than Unmodified only in a delta,
        // and has originals exactly when its state calls for them. With three fields, a Modified
        // row has three values and three originals, an Inserted one three values and none.
        const bool consistent =
            row.values.size() == packet.fields.size() &&
            (packet.delta || row.state == RowState::Unmodified) &&
            (hasOriginal(row.state) ? row.original.size() == packet.fields.size()
                                    : row.original.isEmpty());
        if (!consistent) {
            throw Error(QStringLiteral("Pacote de dados inconsistente: uma linha não corresponde "
                                       "aos campos ou ao tipo do pacote."));
        }
        // Outside a delta the state is implied, so the row travels as the bare list of its values.
        if (!packet.delta) {
            rows.append(encodeValues(row.values));
            continue;
        }
        // A delta row is [state, values], or [state, values, original] for modified and deleted
        // rows.
        QCborArray entry{nameOf(kRowStateNames, row.state), encodeValues(row.values)};
        if (hasOriginal(row.state)) {
            entry.append(encodeValues(row.original));
        }
        rows.append(entry);
    }
    return QCborMap{{kFields, fields}, {kRows, rows}, {kDelta, packet.delta}};
}

// Declared early because decodeArray and decodeValues call it and it calls back into them.
Variant decode(const QCborValue& item, int depth);

Variant decodeDateTime(const QCborValue& item) {
    const QDateTime moment = item.toDateTime();
    if (!moment.isValid()) {
        malformed(QStringLiteral("data e hora inválida"));
    }
    // The instant is kept and expressed in local time: 12:00Z becomes 09:00 on a machine at UTC-3.
    return moment.toLocalTime();
}

Variant decodeArray(const QCborMap& map, int depth) {
    const QCborValue low = map.value(kLow);
    const QCborValue items = map.value(kItems);
    // The exact size refuses extra keys; a missing key reads as undefined and fails the type
    // checks.
    if (map.size() != 2 || !low.isInteger() || !items.isArray()) {
        malformed(QStringLiteral("vetor sem limite inferior inteiro ou sem elementos"));
    }
    const qint64 lowBound = low.toInteger();
    const QCborArray elements = items.toArray();
    // Checked before space is reserved or any element decoded.
    if (elements.size() > kMaxArrayElements) {
        malformed(QStringLiteral("vetor com mais de %1 elementos").arg(kMaxArrayElements));
    }
    // CBOR integers are 64-bit here, so the bound is checked before the cast to int below.
    if (lowBound < std::numeric_limits<int>::min() || lowBound > std::numeric_limits<int>::max()) {
        malformed(QStringLiteral("limite inferior de vetor fora do intervalo"));
    }
    QList<Variant> values;
    values.reserve(elements.size());
    for (const QCborValue& element : elements) {
        // depth was already raised by decode when it entered this map, so it is passed on
        // unchanged.
        values.append(decode(element, depth));
    }
    return Variant::Array(static_cast<int>(lowBound), std::move(values));
}

QList<FieldDesc> decodeFields(const QCborValue& item) {
    if (!item.isArray()) {
        malformed(QStringLiteral("campos do pacote não são uma lista"));
    }
    const QCborArray list = item.toArray();
    if (list.size() > kMaxPacketFields) {
        malformed(QStringLiteral("pacote com mais de %1 campos").arg(kMaxPacketFields));
    }
    QList<FieldDesc> result;
    result.reserve(list.size());
    for (const QCborValue& entry : list) {
        const QCborArray desc = entry.toArray();
        // The order matters: the list and size tests come first, so the at() calls after them stay
        // within the three elements.
        if (!entry.isArray() || desc.size() != 3 || !desc.at(0).isString() ||
            !desc.at(1).isString() || !desc.at(2).isInteger() || desc.at(2).toInteger() < 0 ||
            desc.at(2).toInteger() > std::numeric_limits<int>::max()) {
            malformed(QStringLiteral("descrição de campo inválida"));
        }
        FieldDesc field{desc.at(0).toString(), FieldType::String,
                        static_cast<int>(desc.at(2).toInteger())};
        bool known = false;
        for (const auto& [type, name] : kFieldTypeNames) {
            if (desc.at(1).toString() == QLatin1String(name)) {
                field.type = type;
                known = true;
            }
        }
        if (!known || field.name.isEmpty()) {
            malformed(QStringLiteral("campo '%1' com nome ou tipo inválido").arg(field.name));
        }
        // Names are compared without case, so "NOME" and "nome" in one packet clash. The scan over
        // earlier fields is bounded by kMaxPacketFields.
        for (const FieldDesc& earlier : result) {
            if (earlier.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                malformed(QStringLiteral("campo '%1' repetido").arg(field.name));
            }
        }
        result.append(field);
    }
    return result;
}

QList<Variant> decodeValues(const QCborValue& item, const QList<FieldDesc>& fields, int depth) {
    const QCborArray cells = item.toArray();
    // toArray() gives an empty list for a non-array, so the type is tested too; otherwise a packet
    // without fields would accept any item as a row.
    if (!item.isArray() || cells.size() != fields.size()) {
        malformed(QStringLiteral("linha com número de valores diferente do de campos"));
    }
    QList<Variant> values;
    values.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QCborValue& cell = cells.at(i);
        // Refused before decoding, so a packet cell cannot hold an array or another packet and a
        // packet adds no deeper nesting.
        if (cell.isArray() || cell.isMap()) {
            malformed(QStringLiteral("campo '%1' com valor composto").arg(fields.at(i).name));
        }
        try {
            // The cell is fitted to the declared field type, and an Error raised on the way is
            // reported through malformed like the other refusals.
            values.append(FitValue(decode(cell, depth), fields.at(i).type, fields.at(i).name));
        } catch (const Error& error) {
            malformed(QString::fromUtf8(error.what()));
        }
    }
    return values;
}

PacketRow decodeDeltaRow(const QCborValue& item, const QList<FieldDesc>& fields, int depth) {
    const QCborArray entry = item.toArray();
    if (!item.isArray() || entry.isEmpty() || !entry.at(0).isString()) {
        malformed(QStringLiteral("linha de alterações sem estado"));
    }
    PacketRow row;
    bool known = false;
    for (const auto& [state, name] : kRowStateNames) {
        if (entry.at(0).toString() == QLatin1String(name)) {
            row.state = state;
            known = true;
        }
    }
    // The state fixes the length: "modified" and "deleted" need three elements, "unmodified" and
    // "inserted" two. known is tested first because row.state means nothing without a match.
    if (!known || entry.size() != (hasOriginal(row.state) ? 3 : 2)) {
        malformed(QStringLiteral("linha de alterações com estado inválido"));
    }
    row.values = decodeValues(entry.at(1), fields, depth);
    if (hasOriginal(row.state)) {
        row.original = decodeValues(entry.at(2), fields, depth);
    }
    return row;
}

Variant decodePacket(const QCborMap& map, int depth) {
    const QCborValue rows = map.value(kRows);
    const QCborValue delta = map.value(kDelta);
    if (map.size() != 3 || !rows.isArray() || !delta.isBool()) {
        malformed(QStringLiteral("pacote sem linhas ou sem indicação de alterações"));
    }
    DataPacket result;
    // Fields come before rows, since their count and types are what each row is checked against.
    result.fields = decodeFields(map.value(kFields));
    result.delta = delta.toBool();
    const QCborArray list = rows.toArray();
    if (list.size() > kMaxPacketRows) {
        malformed(QStringLiteral("pacote com mais de %1 linhas").arg(kMaxPacketRows));
    }
    result.rows.reserve(list.size());
    for (const QCborValue& row : list) {
        // Plain rows are given the Unmodified state and no originals, the same shape encodePacket
        // demands of them.
        result.rows.append(
            result.delta
                ? decodeDeltaRow(row, result.fields, depth)
                : PacketRow{RowState::Unmodified, decodeValues(row, result.fields, depth), {}});
    }
    return result;
}

Variant decode(const QCborValue& item, int depth) {
    switch (item.type()) {
    case QCborValue::Null:
        return {};
    case QCborValue::False:
    case QCborValue::True:
        return item.toBool();
    case QCborValue::Integer:
        return item.toInteger();
    case QCborValue::Double:
        return item.toDouble();
    case QCborValue::String:
        return item.toString();
    case QCborValue::ByteArray:
        return Variant::Bytes(item.toByteArray());
    case QCborValue::DateTime:
        return decodeDateTime(item);
    case QCborValue::Map: {
        // The outermost map is at depth 0, so kMaxCborNesting maps may stand inside one another
        // and one more is refused. This bounds the recursion whatever the input.
        if (depth >= kMaxCborNesting) {
            malformed(QStringLiteral("aninhamento acima de %1 níveis").arg(kMaxCborNesting));
        }
        const QCborMap map = item.toMap();
        // items is looked for first; a map holding both items and fields goes to decodeArray,
        // which refuses it.
        if (map.contains(kItems)) {
            return decodeArray(map, depth + 1);
        }
        if (map.contains(kFields)) {
            return decodePacket(map, depth + 1);
        }
        malformed(QStringLiteral("mapa que não é vetor nem pacote"));
    }
    // Qt gives a well-formed date-time tag the DateTime type, so that one does not arrive here.
    case QCborValue::Tag:
        malformed(QStringLiteral("etiqueta %1 desconhecida ou com conteúdo inválido")
                      .arg(static_cast<quint64>(item.tag())));
    // Takes in undefined, which is not treated as null, and the types Qt makes from other tags,
    // such as URLs and UUIDs.
    default:
        malformed(QStringLiteral("tipo CBOR não aceito (%1)").arg(static_cast<int>(item.type())));
    }
}

} // namespace

QCborValue ToCbor(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Null:
        return QCborValue(nullptr);
    case Variant::Type::Boolean:
        return value.toBool();
    case Variant::Type::Integer:
        return value.toInt();
    case Variant::Type::Float:
        return value.toFloat();
    case Variant::Type::String:
        return value.toString();
    case Variant::Type::Bytes:
        return value.toBytes();
    case Variant::Type::DateTime: {
        // Qt writes local times without their offset; the other side needs the instant.
        const QDateTime moment = value.toDateTime();
        // The ISO text has a four-digit year, so other years are refused before formatting.
        if (moment.date().year() < 1 || moment.date().year() > 9999) {
            throw Error(QStringLiteral("Data fora do intervalo transmissível (anos 1 a 9999)."));
        }
        // Applying the moment's own offset keeps its clock time and makes Qt write the offset:
        // 09:00 at UTC-3 goes out as 09:00:00.000-03:00, which decodeDateTime turns back into the
        // same instant.
        return QCborValue(
            QCborKnownTags::DateTimeString,
            moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODateWithMs));
    }
    case Variant::Type::Array:
        // Exactly the two keys decodeArray requires, so another key here would make the array
        // unreadable there.
        return QCborMap{{kLow, value.arrayLowBound()},
                        {kItems, encodeValues(value.arrayElements())}};
    case Variant::Type::Packet:
        return encodePacket(value.toPacket());
    }
    // Reached only for a type outside the cases above; the undefined value it gives is one decode
    // refuses.
    return {};
}

Variant FromCbor(const QCborValue& value) {
    return decode(value, 0);
}

} // namespace ds
