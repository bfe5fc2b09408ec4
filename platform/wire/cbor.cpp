#include "wire/cbor.h"

#include "cbor_stream_p.h"
#include "wire/datapacket.h"
#include "wire/fieldvalue.h"
#include "wire/frame.h"
#include "wire/recenttexts.h"
#include "wire/wallclocktext.h"

#include <QtNumeric>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace ds {

namespace {

constexpr QLatin1StringView kLow("low");
constexpr QLatin1StringView kItems("items");
constexpr QLatin1StringView kFields("fields");
constexpr QLatin1StringView kRows("rows");
constexpr QLatin1StringView kDelta("delta");

// Used in both directions, by nameOf when writing and by named when reading. A new FieldType needs
// an entry here: without one nameOf yields an empty text, which named refuses on the other side.
constexpr std::array<std::pair<FieldType, QLatin1StringView>, 6> kFieldTypeNames{{
    {FieldType::String, QLatin1StringView("string")},
    {FieldType::Integer, QLatin1StringView("integer")},
    {FieldType::Float, QLatin1StringView("float")},
    {FieldType::DateTime, QLatin1StringView("datetime")},
    {FieldType::Boolean, QLatin1StringView("boolean")},
    {FieldType::Bytes, QLatin1StringView("bytes")},
}};

constexpr std::array<std::pair<RowState, QLatin1StringView>, 4> kRowStateNames{{
    {RowState::Unmodified, QLatin1StringView("unmodified")},
    {RowState::Inserted, QLatin1StringView("inserted")},
    {RowState::Modified, QLatin1StringView("modified")},
    {RowState::Deleted, QLatin1StringView("deleted")},
}};

template <typename Enum, std::size_t N>
QLatin1StringView nameOf(const std::array<std::pair<Enum, QLatin1StringView>, N>& names,
                         Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> named(const std::array<std::pair<Enum, QLatin1StringView>, N>& names,
                          const QString& text) {
    for (const auto& [value, name] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

[[noreturn]] void malformed(const QString& what) {
    MalformedValue(what);
}

// Modified and deleted rows carry a second list with the original values; this test decides
// between three items and two, both when a delta row is written and when it is read.
bool hasOriginal(RowState state) {
    return state == RowState::Modified || state == RowState::Deleted;
}

// ---- Writing

void writeValues(CborWriter& writer, const QList<Variant>& values) {
    writer.array(quint64(values.size()));
    for (const Variant& value : values) {
        WriteValue(writer, value);
    }
}

void writePacket(CborWriter& writer, const DataPacket& packet) {
    writer.map(3);
    writer.text(kFields);
    writer.array(quint64(packet.fields.size()));
    for (const FieldDesc& field : packet.fields) {
        writer.array(3);
        writer.text(field.name);
        writer.text(nameOf(kFieldTypeNames, field.type));
        writer.integer(qint64(field.size));
    }
    writer.text(kRows);
    writer.array(quint64(packet.rows.size()));
    const qsizetype rowsStart = writer.size();
    for (const PacketRow& row : packet.rows) {
        if (&row == packet.rows.constData() + 1) {
            // The rest as long as the first row each, and a quarter more, up to what a frame
            // may hold: a long list's bytes then grow once, not copied at every doubling.
            const qint64 rowBytes = writer.size() - rowsStart;
            writer.reserve(qsizetype(std::min<qint64>((packet.rows.size() - 1) * rowBytes / 4 * 5,
                                                      kDefaultMaxFrameBytes)));
        }
        const bool consistent =
            row.values.size() == packet.fields.size() &&
            (packet.delta || row.state == RowState::Unmodified) &&
            (hasOriginal(row.state) ? row.original.size() == packet.fields.size()
                                    : row.original.isEmpty());
        if (!consistent) {
            throw Error(QStringLiteral("Pacote de dados inconsistente: uma linha não corresponde "
                                       "aos campos ou ao tipo do pacote."));
        }
        if (!packet.delta) {
            writeValues(writer, row.values);
            continue;
        }
        writer.array(hasOriginal(row.state) ? 3 : 2);
        writer.text(nameOf(kRowStateNames, row.state));
        writeValues(writer, row.values);
        if (hasOriginal(row.state)) {
            writeValues(writer, row.original);
        }
    }
    writer.text(kDelta);
    writer.boolean(packet.delta);
}

// ---- Reading
//
// Keys may come in any order. A packet's rows need its fields (their types) and its delta
// flag (their shape), and our own encoder writes the flag after the rows: rows read before
// the fields are fitted to them at the end, and a row read before the flag takes the shape
// its items show (a text followed by a list can only be a delta row), checked against the
// flag at the end.

const QString kRowWidth = QStringLiteral("linha com número de valores diferente do de campos");
const QString kNoState = QStringLiteral("linha de alterações sem estado");
const QString kBadState = QStringLiteral("linha de alterações com estado inválido");

// The length is only the sender's claim, so it is capped: a header announcing a billion items
// reserves kMaxReserve at most, and the list grows as items really arrive. An unknown length
// reserves nothing.
qsizetype reserveFor(CborReader& reader) {
    return reader.isLengthKnown()
               ? qsizetype(std::min<quint64>(reader.length(), quint64(kMaxReserve)))
               : 0;
}

Variant readValue(CborReader& reader, int depth);

[[noreturn]] void unknownTag(QCborTag tag) {
    malformed(QStringLiteral("etiqueta %1 desconhecida ou com conteúdo inválido")
                  .arg(static_cast<quint64>(tag)));
}

// The form every sender writes (wallclocktext.h).
constexpr WallClockLayout kSentForm{'T', true};

Variant readDateText(CborReader& reader) {
    // The form every sender writes is read from its bytes where they stand: matching it
    // takes ASCII, so they are the text a reading would give.
    const QByteArrayView bytes = reader.textBytes();
    if (const std::optional<QDateTime> written =
            bytes.isNull() ? std::nullopt : ReadWallClock(QLatin1StringView(bytes), kSentForm)) {
        reader.skipText();
        return *written;
    }
    QString text = ReadText(reader);
    // Date texts are ASCII; other bytes are read one character each, never matching.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7f; })) {
        text = QString::fromLatin1(text.toUtf8());
    }
    // The wall clock as written: a text without offset is read as if in UTC, so no zone's
    // gap refuses it; an offset, where a sender wrote one, is dropped, never applied.
    QDateTime moment = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
    if (!moment.isValid()) {
        moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    // A moment past the year 9999 has no text form to travel in.
    if (!moment.isValid() || moment.date().year() < 0 || moment.date().year() > 9999) {
        unknownTag(QCborTag(QCborKnownTags::DateTimeString));
    }
    return moment;
}

// Seconds since the epoch, as an integer or a float, rounded to milliseconds: the wall
// clock that long after 1970-01-01 00:00, which must have a text form, as if the sender had
// written tag 0.
Variant readEpochSeconds(CborReader& reader) {
    qint64 msecs = 0;
    bool ok = false;
    if (const std::optional<qint64> seconds = IntegerOf(reader)) {
        // qMulOverflow returns true on overflow, so ok stays false for seconds whose milliseconds
        // do not fit 64 bits.
        ok = !qMulOverflow(*seconds, qint64(1000), &msecs);
    } else if (reader.isFloat16() || reader.isFloat() || reader.isDouble()) {
        const double number = reader.isFloat16() ? double(reader.toFloat16())
                              : reader.isFloat() ? double(reader.toFloat())
                                                 : reader.toDouble();
        const double rounded = std::round(number * 1000);
        // The upper bound is strict because 2^63 is one past the largest qint64 and converting it
        // would be undefined. A NaN fails both comparisons, so it ends as not ok. For 1.5 seconds,
        // rounded is 1500.
        ok = rounded >= -0x1p63 && rounded < 0x1p63;
        if (ok) {
            msecs = qint64(rounded);
        }
    } else {
        unknownTag(QCborTag(QCborKnownTags::UnixTime_t));
    }
    Advance(reader);
    // Going through text applies the limit on years: toString gives an empty text for a year it
    // cannot write in ISO form, and a failed conversion above is sent down the same path. 1500 ms
    // gives 1970-01-01T00:00:01.500Z, which is then read back as the result.
    const QString text =
        ok ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODateWithMs) : QString();
    if (text.isEmpty()) {
        unknownTag(QCborTag(QCborKnownTags::UnixTime_t));
    }
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        malformed(QStringLiteral("data e hora inválida"));
    }
    return moment;
}

Variant readTagged(CborReader& reader) {
    // The tag number has to be taken before Advance, which moves on to the tagged content. A tag 0
    // whose content is not text fails both tests below and is refused like an unknown tag.
    const auto tag = QCborTag(reader.argument());
    Advance(reader);
    if (tag == QCborTag(QCborKnownTags::DateTimeString) && reader.isString()) {
        return readDateText(reader);
    }
    if (tag == QCborTag(QCborKnownTags::UnixTime_t)) {
        return readEpochSeconds(reader);
    }
    unknownTag(tag);
}

// Anything but an array or a map.
Variant readScalar(CborReader& reader) {
    Variant value;
    // Cases that break leave the reader on the item and share the Advance after the switch. Those
    // that return a value call a function that moves past the item itself, so a second Advance
    // would skip a value.
    switch (reader.type()) {
    case CborReader::Type::UnsignedInteger:
    case CborReader::Type::NegativeInteger:
        if (const std::optional<qint64> integer = IntegerOf(reader)) {
            value = *integer;
        } else {
            malformed(QStringLiteral("inteiro fora do intervalo de 64 bits com sinal"));
        }
        break;
    case CborReader::Type::Float16:
        value = double(reader.toFloat16());
        break;
    case CborReader::Type::Float:
        value = double(reader.toFloat());
        break;
    case CborReader::Type::Double:
        value = reader.toDouble();
        break;
    case CborReader::Type::SimpleType:
        switch (reader.toSimpleType()) {
        case QCborSimpleType::False:
            value = false;
            break;
        case QCborSimpleType::True:
            value = true;
            break;
        case QCborSimpleType::Null:
            break;
        default:
            malformed(QStringLiteral("tipo CBOR não aceito (%1)")
                          .arg(0x100 + int(reader.toSimpleType())));
        }
        break;
    case CborReader::Type::String:
        return ReadText(reader);
    case CborReader::Type::ByteArray:
        return Variant::Bytes(reader.readBytes());
    case CborReader::Type::Tag:
        return readTagged(reader);
    case CborReader::Type::Array:
        // A bare array is no value: it appears only inside arrays and packets.
        malformed(QStringLiteral("tipo CBOR não aceito (%1)").arg(0x80));
    default:
        CheckCbor(reader);
        malformed(QStringLiteral("item CBOR incompleto"));
    }
    Advance(reader);
    return value;
}

// Moves to the next key of the map being read; false at its end. A key that is not text
// is the map's fault.
template <class Refuse> bool nextKey(CborReader& reader, QString& key, Refuse refuse) {
    if (!reader.hasNext()) {
        return false;
    }
    if (!reader.isString()) {
        refuse();
    }
    key = ReadText(reader);
    return true;
}

// Called with the map entered and its first key already read, so the loop handles a key before
// asking for the next. Each key is accepted once, in either order: a repeated low or items fails
// its test and reaches refuse. For example, {"low":1,"items":[10,20]} becomes an array whose first
// element has index 1.
Variant readArrayMap(CborReader& reader, int depth, QString key) {
    const auto refuse = [] {
        malformed(QStringLiteral("vetor sem limite inferior inteiro ou sem elementos"));
    };
    std::optional<qint64> low;
    bool haveItems = false;
    QList<Variant> items;
    while (true) {
        if (key == kLow && !low) {
            low = IntegerOf(reader);
            if (!low) {
                refuse();
            }
            Advance(reader);
            if (*low < std::numeric_limits<int>::min() || *low > std::numeric_limits<int>::max()) {
                malformed(QStringLiteral("limite inferior de vetor fora do intervalo"));
            }
        } else if (key == kItems && !haveItems && reader.isArray()) {
            haveItems = true;
            // A declared length is refused before anything is reserved or read; a list of open
            // length can only be counted, which the test inside the loop does.
            if (reader.isLengthKnown() && reader.length() > quint64(kMaxArrayElements)) {
                malformed(QStringLiteral("vetor com mais de %1 elementos").arg(kMaxArrayElements));
            }
            items.reserve(reserveFor(reader));
            EnterContainer(reader);
            while (reader.hasNext()) {
                if (items.size() == kMaxArrayElements) {
                    malformed(
                        QStringLiteral("vetor com mais de %1 elementos").arg(kMaxArrayElements));
                }
                items.append(readValue(reader, depth));
            }
            LeaveContainer(reader);
        } else {
            refuse();
        }
        if (!nextKey(reader, key, refuse)) {
            break;
        }
    }
    LeaveContainer(reader);
    if (!haveItems) {
        malformed(QStringLiteral("mapa que não é vetor nem pacote"));
    }
    if (!low) {
        refuse();
    }
    return Variant::Array(static_cast<int>(*low), std::move(items));
}

// The type name the reader is on, matched on its bytes where they stand: a name that
// matches none is read as text, which refuses it as before when it is not UTF-8.
std::optional<FieldType> fieldType(CborReader& reader) {
    if (const QByteArrayView bytes = reader.textBytes(); !bytes.isNull()) {
        for (const auto& [type, name] : kFieldTypeNames) {
            if (bytes == QByteArrayView(name.data(), name.size())) {
                reader.skipText();
                return type;
            }
        }
    }
    return named(kFieldTypeNames, ReadText(reader));
}

FieldDesc readField(CborReader& reader, const QList<FieldDesc>& earlier) {
    const auto invalid = [] { malformed(QStringLiteral("descrição de campo inválida")); };
    if (!reader.isArray() || (reader.isLengthKnown() && reader.length() != 3)) {
        invalid();
    }
    EnterContainer(reader);
    if (!reader.hasNext() || !reader.isString()) {
        invalid();
    }
    FieldDesc field{ReadText(reader), FieldType::String, 0};
    if (!reader.hasNext() || !reader.isString()) {
        invalid();
    }
    const std::optional<FieldType> type = fieldType(reader);
    const std::optional<qint64> size = reader.hasNext() ? IntegerOf(reader) : std::nullopt;
    if (!size || *size < 0 || *size > std::numeric_limits<int>::max()) {
        invalid();
    }
    Advance(reader);
    if (reader.hasNext()) {
        invalid();
    }
    LeaveContainer(reader);
    if (!type || field.name.isEmpty()) {
        malformed(QStringLiteral("campo '%1' com nome ou tipo inválido").arg(field.name));
    }
    field.type = *type;
    field.size = static_cast<int>(*size);
    for (const FieldDesc& other : earlier) {
        if (other.name.compare(field.name, Qt::CaseInsensitive) == 0) {
            malformed(QStringLiteral("campo '%1' repetido").arg(field.name));
        }
    }
    return field;
}

QList<FieldDesc> readFields(CborReader& reader) {
    const auto tooMany = [] {
        malformed(QStringLiteral("pacote com mais de %1 campos").arg(kMaxPacketFields));
    };
    if (!reader.isArray()) {
        malformed(QStringLiteral("campos do pacote não são uma lista"));
    }
    if (reader.isLengthKnown() && reader.length() > quint64(kMaxPacketFields)) {
        tooMany();
    }
    QList<FieldDesc> fields;
    fields.reserve(reserveFor(reader));
    EnterContainer(reader);
    while (reader.hasNext()) {
        if (fields.size() == kMaxPacketFields) {
            tooMany();
        }
        fields.append(readField(reader, fields));
    }
    LeaveContainer(reader);
    return fields;
}

// FitValue reports a misfit as an Error of its own; rethrowing it through malformed gives it the
// same opening words as the other decoding errors.
Variant fitted(Variant value, const FieldDesc& field) {
    try {
        return FitValue(std::move(value), field.type, field.name);
    } catch (const Error& error) {
        malformed(QString::fromUtf8(error.what()));
    }
}

// The row's values so far grow to one per field, fitted when the fields are known; texts
// come from the packet's recent texts where their bytes are there.
class RowReader {
public:
    // A null fields means they have not been read yet: widths are then only capped, and values
    // stay as they came until fitLater. The reader, the field list and the texts are referred to,
    // not copied, so they must outlive this object.
    RowReader(CborReader& reader, const QList<FieldDesc>* fields, RecentTexts& texts)
        : reader_(reader), fields_(fields), texts_(texts) {}

    // The rest of the entered list the reader is in, cells only.
    void cellsInto(QList<Variant>& values) {
        while (reader_.hasNext()) {
            if (full(values)) {
                malformed(kRowWidth);
            }
            if (reader_.isArray() || reader_.isMap()) {
                malformed(
                    QStringLiteral("campo '%1' com valor composto").arg(nameAt(values.size())));
            }
            // Texts and doubles, most of a list's cells, are built in their place in the row:
            // each fits a field of its own type, or any field while none are known, as it is.
            if (reader_.isString() && takes(values.size(), FieldType::String)) {
                values.emplaceBack(text(values.size()));
            } else if (reader_.isDouble() && takes(values.size(), FieldType::Float)) {
                values.emplaceBack(reader_.toDouble());
                Advance(reader_);
            } else {
                append(values,
                       reader_.isString() ? Variant(text(values.size())) : readScalar(reader_));
            }
        }
        if (fields_ && values.size() != fields_->size()) {
            malformed(kRowWidth);
        }
    }

    void append(QList<Variant>& values, Variant value) {
        // Repeated here because readRow appends a row's first text directly, without passing
        // through cellsInto.
        if (full(values)) {
            malformed(kRowWidth);
        }
        // The value is not in the list yet, so values.size() is the index of its field. Values
        // that already fit skip the conversion.
        if (fields_ && !IsFitted(value, fields_->at(values.size()).type)) {
            value = fitted(std::move(value), fields_->at(values.size()));
        }
        values.append(std::move(value));
    }

    // The text the reader is on, as the cell of that column.
    QString text(qsizetype column) {
        const QByteArrayView bytes = reader_.textBytes();
        // Without a view of the bytes there is nothing to look up, so the text is read the plain
        // way and not kept.
        if (bytes.isNull()) {
            return reader_.readText();
        }
        // The same bytes read as the same text, checked when they were first read.
        if (const QString* known = texts_.find(column, bytes)) {
            reader_.skipText();
            return *known;
        }
        QString text = reader_.readText();
        texts_.keep(column, bytes, text);
        return text;
    }

    // A list of one value per field.
    QList<Variant> cellList() {
        if (!reader_.isArray() || (reader_.isLengthKnown() && !widthFits(reader_.length()))) {
            malformed(kRowWidth);
        }
        QList<Variant> values;
        values.reserve(reserveFor(reader_));
        EnterContainer(reader_);
        cellsInto(values);
        LeaveContainer(reader_);
        return values;
    }

    // Exact once the fields are known, otherwise only an upper bound: with three fields a row of
    // two is refused at once, while without fields it passes here and fitLater refuses it.
    bool widthFits(quint64 count) const {
        return fields_ ? count == quint64(fields_->size()) : count <= quint64(kMaxPacketFields);
    }

    // The rest of a delta row whose state text has been read.
    void deltaRest(PacketRow& row, const QString& stateText, std::optional<quint64> count) {
        const std::optional<RowState> state = named(kRowStateNames, stateText);
        // The count includes the state text itself: a modified or deleted row has 3 items (state,
        // values, originals), the others 2. It is empty for a list of open length, where the
        // hasNext tests below do the checking.
        if (!state || (count && *count != (hasOriginal(*state) ? 3u : 2u))) {
            malformed(kBadState);
        }
        row.state = *state;
        if (!reader_.hasNext()) {
            malformed(kBadState);
        }
        row.values = cellList();
        if (hasOriginal(row.state)) {
            if (!reader_.hasNext()) {
                malformed(kBadState);
            }
            row.original = cellList();
        }
        if (reader_.hasNext()) {
            malformed(kBadState);
        }
    }

private:
    bool takes(qsizetype column, FieldType type) const {
        return !fields_ || fields_->at(column).type == type;
    }

    bool full(const QList<Variant>& values) const {
        return values.size() == (fields_ ? fields_->size() : kMaxPacketFields);
    }

    QString nameAt(qsizetype index) const {
        // Before the fields are known the message gives the cell's position, counted from 1.
        return fields_ ? fields_->at(index).name : QString::number(index + 1);
    }

    CborReader& reader_;
    const QList<FieldDesc>* fields_;
    RecentTexts& texts_;
};

// Counts the rows read before the delta flag was known, by the shape they turned out to have. Both
// stay zero when the flag came first, so the shape checks in readPacketMap then have nothing to
// refuse.
struct RowShapes {
    qsizetype plain = 0;
    qsizetype delta = 0;
};

// Handles three cases of delta: true demands a state text first, false goes straight to the cells,
// and unset lets the first two items decide. When unset, ["modified",[1],[2]] is taken as a delta
// row, while ["modified",5] is a plain row whose first cell happens to hold that text.
PacketRow readRow(CborReader& reader, const QList<FieldDesc>* fields, RecentTexts& texts,
                  std::optional<bool> delta, RowShapes& shapes) {
    if (!reader.isArray()) {
        malformed(delta.value_or(false) ? kNoState : kRowWidth);
    }
    const std::optional<quint64> count =
        reader.isLengthKnown() ? std::optional<quint64>(reader.length()) : std::nullopt;
    RowReader cells(reader, fields, texts);
    PacketRow row;
    EnterContainer(reader);
    if (delta.value_or(false)) {
        if (!reader.hasNext() || !reader.isString()) {
            malformed(kNoState);
        }
        cells.deltaRest(row, ReadText(reader), count);
        LeaveContainer(reader);
        return row;
    }
    std::optional<QString> first;
    if (!delta) {
        if (reader.hasNext() && reader.isArray()) {
            malformed(QStringLiteral("linha sem estado de alterações ou com valor composto"));
        }
        if (reader.hasNext() && reader.isString()) {
            // The text has to be consumed to see what follows it, so it is held aside: it is the
            // state if a list comes next, otherwise the first cell.
            first = cells.text(0);
            if (reader.hasNext() && reader.isArray()) {
                ++shapes.delta;
                cells.deltaRest(row, *first, count);
                LeaveContainer(reader);
                return row;
            }
        }
        ++shapes.plain;
    }
    if (count && !cells.widthFits(*count)) {
        malformed(kRowWidth);
    }
    row.values.reserve(fields ? fields->size()
                              : qsizetype(std::min<quint64>(count.value_or(0), kMaxReserve)));
    if (first) {
        cells.append(row.values, *first);
    }
    cells.cellsInto(row.values);
    LeaveContainer(reader);
    return row;
}

QList<PacketRow> readRows(CborReader& reader, const QList<FieldDesc>* fields,
                          std::optional<bool> delta, RowShapes& shapes) {
    const auto tooMany = [] {
        malformed(QStringLiteral("pacote com mais de %1 linhas").arg(kMaxPacketRows));
    };
    if (reader.isLengthKnown() && reader.length() > quint64(kMaxPacketRows)) {
        tooMany();
    }
    QList<PacketRow> rows;
    rows.reserve(reserveFor(reader));
    RecentTexts texts;
    EnterContainer(reader);
    while (reader.hasNext()) {
        if (rows.size() == kMaxPacketRows) {
            tooMany();
        }
        rows.append(readRow(reader, fields, texts, delta, shapes));
    }
    LeaveContainer(reader);
    return rows;
}

void fitLater(QList<Variant>& values, const QList<FieldDesc>& fields) {
    // Rows read without fields were only capped in width, so the exact count is checked here
    // before at(i) relies on it.
    if (values.size() != fields.size()) {
        malformed(kRowWidth);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        values[i] = fitted(values[i], fields.at(i));
    }
}

// Starts with the map entered and its first key in hand, like readArrayMap. Keys are taken in any
// order but once each, since the optionals double as marks of what has been seen.
Variant readPacketMap(CborReader& reader, QString key) {
    const auto refuse = [] {
        malformed(QStringLiteral("pacote sem linhas ou sem indicação de alterações"));
    };
    std::optional<QList<FieldDesc>> fields;
    std::optional<bool> delta;
    std::optional<QList<PacketRow>> rows;
    bool rowsFitted = false;
    RowShapes shapes;
    while (true) {
        if (key == kFields && !fields) {
            fields = readFields(reader);
        } else if (key == kDelta && !delta && reader.isBool()) {
            delta = reader.toBool();
            Advance(reader);
        } else if (key == kRows && !rows && reader.isArray()) {
            // Noted now, because fields may still arrive after the rows and would then look as if
            // they had been there all along.
            rowsFitted = fields.has_value();
            rows = readRows(reader, fields ? &*fields : nullptr, delta, shapes);
        } else {
            refuse();
        }
        if (!nextKey(reader, key, refuse)) {
            break;
        }
    }
    LeaveContainer(reader);
    if (!fields) {
        malformed(QStringLiteral("mapa que não é vetor nem pacote"));
    }
    if (!rows || !delta) {
        refuse();
    }
    // With the flag now known, shapes that contradict it are refused. Rows [["A",1]] followed by
    // delta true leave plain at 1, and the packet fails for want of a state; [["inserted",[1]]]
    // followed by delta false fails as a composite value.
    if (*delta && shapes.plain > 0) {
        malformed(kNoState);
    }
    if (!*delta && shapes.delta > 0) {
        malformed(QStringLiteral("linha com valor composto"));
    }
    if (!rowsFitted) {
        for (PacketRow& row : *rows) {
            fitLater(row.values, *fields);
            if (hasOriginal(row.state)) {
                fitLater(row.original, *fields);
            }
        }
    }
    return DataPacket{std::move(*fields), std::move(*rows), *delta};
}

Variant readMap(CborReader& reader, int depth) {
    // The depth counts the enclosing array maps, 0 for the outermost value, so at most
    // kMaxCborNesting maps can nest; this bounds the recursion whatever the input holds.
    if (depth >= kMaxCborNesting) {
        malformed(QStringLiteral("aninhamento acima de %1 níveis").arg(kMaxCborNesting));
    }
    EnterContainer(reader);
    // The first key tells an array from a packet; the rest must belong to the same.
    QString key = reader.hasNext() && reader.isString() ? ReadText(reader) : QString();
    if (key == kLow || key == kItems) {
        return readArrayMap(reader, depth + 1, key);
    }
    if (key == kFields || key == kRows || key == kDelta) {
        return readPacketMap(reader, key);
    }
    CheckCbor(reader);
    malformed(QStringLiteral("mapa que não é vetor nem pacote"));
}

Variant readValue(CborReader& reader, int depth) {
    if (reader.isMap()) {
        return readMap(reader, depth);
    }
    return readScalar(reader);
}

} // namespace

void CheckCbor(CborReader& reader) {
    if (reader.lastError() != QCborError::NoError) {
        malformed(QStringLiteral("CBOR inválido (%1)").arg(reader.lastError().toString()));
    }
}

QString ReadText(CborReader& reader) {
    return reader.readText();
}

void Advance(CborReader& reader) {
    reader.next();
}

void EnterContainer(CborReader& reader) {
    reader.enterContainer();
}

void LeaveContainer(CborReader& reader) {
    if (!reader.leaveContainer()) {
        malformed(QStringLiteral("CBOR inválido (lista ou mapa)"));
    }
}

[[noreturn]] void MalformedValue(const QString& what) {
    throw Error(QStringLiteral("Valor malformado na comunicação: %1.").arg(what));
}

// Only looks: the reader stays on the item, so callers advance themselves after taking the number.
std::optional<qint64> IntegerOf(CborReader& reader) {
    // Below 2^63 either way: an unsigned argument is the value, a negative one -1 - value.
    const bool integer = reader.isUnsignedInteger() || reader.isNegativeInteger();
    const quint64 argument = reader.argument();
    if (!integer || argument > quint64(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    // Argument 2^63-1 gives -2^63, the smallest qint64, so neither branch can overflow; a negative
    // item with argument 0 is -1.
    return reader.isUnsignedInteger() ? qint64(argument) : -1 - qint64(argument);
}

namespace {

// Tag 0 on "yyyy-MM-ddTHH:mm:ss.zzz", the form every sender writes: a wall clock has no
// offset to write. ds::Error outside the years 1 to 9999, which that form cannot hold.
void writeWallClock(CborWriter& writer, const QDateTime& moment) {
    // By day number: the year's own conversion is the writing's.
    static const qint64 first = QDate(1, 1, 1).toJulianDay();
    static const qint64 last = QDate(9999, 12, 31).toJulianDay();
    const QDate date = moment.date();
    if (date.toJulianDay() < first || date.toJulianDay() > last) {
        throw Error(QStringLiteral("Data fora do intervalo transmissível (anos 1 a 9999)."));
    }
    writer.tag(quint64(QCborKnownTags::DateTimeString));
    writer.asciiText(kSentForm.size(),
                     [&](char* text) { WriteWallClock(text, date, moment.time(), kSentForm); });
}

} // namespace

void WriteValue(CborWriter& writer, const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Null:
        writer.null();
        return;
    case Variant::Type::Boolean:
        writer.boolean(value.toBool());
        return;
    case Variant::Type::Integer:
        writer.integer(value.toInt());
        return;
    case Variant::Type::Float: {
        // Every NaN travels as the one quiet NaN.
        const double number = value.toFloat();
        writer.number(std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number);
        return;
    }
    case Variant::Type::String:
        writer.text(value.stringRef());
        return;
    case Variant::Type::Bytes:
        writer.bytes(value.toBytes());
        return;
    case Variant::Type::DateTime:
        writeWallClock(writer, value.toDateTime());
        return;
    case Variant::Type::Array:
        writer.map(2);
        writer.text(kLow);
        writer.integer(qint64(value.arrayLowBound()));
        writer.text(kItems);
        writeValues(writer, value.arrayElements());
        return;
    case Variant::Type::Packet:
        writePacket(writer, value.toPacket());
        return;
    }
}

Variant ReadValue(CborReader& reader) {
    return readValue(reader, 0);
}

QByteArray EncodeValue(const Variant& value) {
    QByteArray bytes;
    {
        // The writer lives only in this block, so it is gone before bytes is returned and nothing
        // it does at its end can come too late.
        CborWriter writer(bytes);
        WriteValue(writer, value);
    }
    return bytes;
}

Variant DecodeValue(QByteArrayView bytes) {
    CborReader reader(bytes);
    Variant value = ReadValue(reader);
    // Asked before the offset test, so a decoding error is reported as such and not as surplus
    // bytes.
    CheckCbor(reader);
    // Exactly one item must fill the input: a valid value followed by one more byte is refused.
    if (reader.currentOffset() != bytes.size()) {
        malformed(QStringLiteral("bytes a mais depois do item CBOR"));
    }
    return value;
}

} // namespace ds
