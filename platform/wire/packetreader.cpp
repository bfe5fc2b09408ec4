// Data packets read from CBOR, for the value reader (valuereader.cpp).
//
// Keys may come in any order. A packet's rows need its fields (their types) and its delta
// flag (their shape), and our own encoder writes the flag after the rows: rows read before
// the fields are fitted to them at the end, and a row read before the flag takes the shape
// its items show (a text followed by a list can only be a delta row), checked against the
// flag at the end.
#include "valuecodec_p.h"
#include "wire/cbor.h"
#include "wire/fieldvalue.h"
#include "wire/recenttexts.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace wire::detail {

namespace {

const QString kRowWidth = QStringLiteral("linha com número de valores diferente do de campos");
const QString kNoState = QStringLiteral("linha de alterações sem estado");
const QString kBadState = QStringLiteral("linha de alterações com estado inválido");

// Compares the raw bytes with the six type names first, so a known name builds no string; the
// reader is moved past it only on a match. When the bytes cannot be viewed in place, or match
// nothing, the text is read normally, and a name still unknown comes back empty for readField() to
// refuse.
std::optional<FieldType> fieldType(CborReader& reader) {
    if (const QByteArrayView bytes = reader.textBytes(); !bytes.isNull()) {
        for (const auto& [type, name] : kFieldTypeNames) {
            if (bytes == QByteArrayView(name.data(), name.size())) {
                reader.skipText();
                return type;
            }
        }
    }
    return Named(kFieldTypeNames, ReadText(reader));
}

// One field is a list of exactly three items: name, type name, size, as in ["CODE", "string", 10].
// A list that announces its length is refused at once when that is not 3; otherwise the hasNext()
// checks find a missing or extra item.
FieldDesc readField(CborReader& reader, const QList<FieldDesc>& earlier) {
    const auto invalid = [] { MalformedValue(QStringLiteral("descrição de campo inválida")); };
    if (!reader.isArray() || (reader.isLengthKnown() && reader.length() != 3)) {
        invalid();
    }
    EnterContainer(reader);
    if (!reader.hasNext() || !reader.isString()) {
        invalid();
    }
    // String and 0 only fill the places until the type and size read below have been checked.
    FieldDesc field{ReadText(reader), FieldType::String, 0};
    if (!reader.hasNext() || !reader.isString()) {
        invalid();
    }
    // An unknown type is not refused here but after the list is left, so that the error can name
    // the field.
    const std::optional<FieldType> type = fieldType(reader);
    // IntegerOf() looks at the item without moving past it, hence the Advance() after the range
    // check. The size must lie between 0 and the largest int, which makes the later cast lossless.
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
        MalformedValue(QStringLiteral("campo '%1' com nome ou tipo inválido").arg(field.name));
    }
    field.type = *type;
    field.size = static_cast<int>(*size);
    // Names are unique regardless of case: "Code" after "CODE" is refused.
    for (const FieldDesc& other : earlier) {
        if (other.name.compare(field.name, Qt::CaseInsensitive) == 0) {
            MalformedValue(QStringLiteral("campo '%1' repetido").arg(field.name));
        }
    }
    return field;
}

QList<FieldDesc> readFields(CborReader& reader) {
    const auto tooMany = [] {
        MalformedValue(QStringLiteral("pacote com mais de %1 campos").arg(kMaxPacketFields));
    };
    if (!reader.isArray()) {
        MalformedValue(QStringLiteral("campos do pacote não são uma lista"));
    }
    // An announced length is refused before any field is read; the check inside the loop stops a
    // list that announces none.
    if (reader.isLengthKnown() && reader.length() > quint64(kMaxPacketFields)) {
        tooMany();
    }
    QList<FieldDesc> fields;
    fields.reserve(ReserveFor(reader));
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

// An error from FitValue() is thrown again through MalformedValue(), so a value that does not fit
// its field is reported like any other malformed input.
Variant fitted(Variant value, const FieldDesc& field) {
    try {
        return FitValue(std::move(value), field.type, field.name);
    } catch (const Error& error) {
        MalformedValue(QString::fromUtf8(error.what()));
    }
}

// The row's values so far grow to one per field, fitted when the fields are known; texts
// come from the packet's recent texts where their bytes are there.
class RowReader {
public:
    // `fields` is null while the packet's field list has not been read; cells are then kept as
    // they come, for fitLater() to fit. The reader, fields and texts are only referred to and must
    // outlive this object.
    RowReader(CborReader& reader, const QList<FieldDesc>* fields, RecentTexts& texts)
        : reader_(reader), fields_(fields), texts_(texts) {}

    // The rest of the entered list the reader is in, cells only.
    void cellsInto(QList<Variant>& values) {
        while (reader_.hasNext()) {
            // This must come before the column is used: takes(), nameAt() and append() index the
            // fields by values.size(), which is in range only while the row is not full.
            if (full(values)) {
                MalformedValue(kRowWidth);
            }
            if (reader_.isArray() || reader_.isMap()) {
                MalformedValue(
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
                       reader_.isString() ? Variant(text(values.size())) : ReadScalar(reader_));
            }
        }
        // Catches a row that is too short. Without fields any width up to the limit passes here
        // and fitLater() compares it.
        if (fields_ && values.size() != fields_->size()) {
            MalformedValue(kRowWidth);
        }
    }

    void append(QList<Variant>& values, Variant value) {
        if (full(values)) {
            MalformedValue(kRowWidth);
        }
        if (fields_ && !IsFitted(value, fields_->at(values.size()).type)) {
            value = fitted(std::move(value), fields_->at(values.size()));
        }
        values.append(std::move(value));
    }

    // The text the reader is on, as the cell of that column.
    QString text(qsizetype column) {
        // The view is used again after readText() has moved the reader on, so it has to stay valid
        // across that call.
        const QByteArrayView bytes = reader_.textBytes();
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
            MalformedValue(kRowWidth);
        }
        QList<Variant> values;
        values.reserve(ReserveFor(reader_));
        EnterContainer(reader_);
        cellsInto(values);
        LeaveContainer(reader_);
        return values;
    }

    // With 5 known fields only a count of 5 fits; with none known, anything up to kMaxPacketFields
    // does.
    bool widthFits(quint64 count) const {
        return fields_ ? count == quint64(fields_->size()) : count <= quint64(kMaxPacketFields);
    }

    // The rest of a delta row whose state text has been read.
    void deltaRest(PacketRow& row, const QString& stateText, std::optional<quint64> count) {
        const std::optional<RowState> state = Named(kRowStateNames, stateText);
        // The count includes the state text itself: ["inserted", values] has 2 items, ["modified",
        // values, original] has 3. A list of unknown length has no count and is held to the same
        // shape by the hasNext() checks below.
        if (!state || (count && *count != (HasOriginal(*state) ? 3u : 2u))) {
            MalformedValue(kBadState);
        }
        row.state = *state;
        if (!reader_.hasNext()) {
            MalformedValue(kBadState);
        }
        row.values = cellList();
        if (HasOriginal(row.state)) {
            if (!reader_.hasNext()) {
                MalformedValue(kBadState);
            }
            row.original = cellList();
        }
        if (reader_.hasNext()) {
            MalformedValue(kBadState);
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
        return fields_ ? fields_->at(index).name : QString::number(index + 1);
    }

    CborReader& reader_;
    const QList<FieldDesc>* fields_;
    RecentTexts& texts_;
};

// Counts the rows whose shape was judged from their items because the delta flag was not yet
// known. Rows read after the flag are not counted, as they were read in the shape it demands.
struct RowShapes {
    qsizetype plain = 0;
    qsizetype delta = 0;
};

// An empty `delta` means the flag has not been read. A true flag requires a state text first, a
// false one goes straight to the cells, and an empty one lets the first two items decide.
PacketRow readRow(CborReader& reader, const QList<FieldDesc>* fields, RecentTexts& texts,
                  std::optional<bool> delta, RowShapes& shapes) {
    if (!reader.isArray()) {
        MalformedValue(delta.value_or(false) ? kNoState : kRowWidth);
    }
    // Taken before entering the list, since afterwards the reader stands on the first item and no
    // longer on the row.
    const std::optional<quint64> count =
        reader.isLengthKnown() ? std::optional<quint64>(reader.length()) : std::nullopt;
    RowReader cells(reader, fields, texts);
    PacketRow row;
    EnterContainer(reader);
    if (delta.value_or(false)) {
        if (!reader.hasNext() || !reader.isString()) {
            MalformedValue(kNoState);
        }
        cells.deltaRest(row, ReadText(reader), count);
        LeaveContainer(reader);
        return row;
    }
    std::optional<QString> first;
    if (!delta) {
        // A leading list fits neither shape: a delta row starts with its state and a plain row
        // holds no lists.
        if (reader.hasNext() && reader.isArray()) {
            MalformedValue(QStringLiteral("linha sem estado de alterações ou com valor composto"));
        }
        if (reader.hasNext() && reader.isString()) {
            // The reader cannot step back, so the text is held until the next item shows whether
            // it was a state or the first cell; in a plain row it is appended below before the
            // other cells.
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
    // Checked only now because a delta row's count is 2 or 3 whatever the number of fields.
    if (count && !cells.widthFits(*count)) {
        MalformedValue(kRowWidth);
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
        MalformedValue(QStringLiteral("pacote com mais de %1 linhas").arg(kMaxPacketRows));
    };
    if (reader.isLengthKnown() && reader.length() > quint64(kMaxPacketRows)) {
        tooMany();
    }
    QList<PacketRow> rows;
    rows.reserve(ReserveFor(reader));
    // One store for the whole list of rows, so a text repeated down a column is found again from
    // row to row.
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

// Does for rows read before the fields what RowReader does on the spot. The width is compared
// first, which also keeps fields.at(i) in range.
void fitLater(QList<Variant>& values, const QList<FieldDesc>& fields) {
    if (values.size() != fields.size()) {
        MalformedValue(kRowWidth);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        values[i] = fitted(values[i], fields.at(i));
    }
}

} // namespace

// Each of the three keys is accepted once, in any order; the optionals double as "already seen"
// marks. An unknown or repeated key, or a flag or rows of the wrong type, ends in refuse().
Variant ReadPacketMap(CborReader& reader, QString key) {
    const auto refuse = [] {
        MalformedValue(QStringLiteral("pacote sem linhas ou sem indicação de alterações"));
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
            rowsFitted = fields.has_value();
            // The pointer into `fields` stays good during the call, and a second field list is
            // never assigned.
            rows = readRows(reader, fields ? &*fields : nullptr, delta, shapes);
        } else {
            refuse();
        }
        if (!NextKey(reader, key, refuse)) {
            break;
        }
    }
    LeaveContainer(reader);
    if (!fields) {
        MalformedValue(QStringLiteral("mapa que não é vetor nem pacote"));
    }
    if (!rows || !delta) {
        refuse();
    }
    // If rows [["A", 1]] come before a true flag, they were counted as plain, and the packet is
    // refused here for lacking states.
    if (*delta && shapes.plain > 0) {
        MalformedValue(kNoState);
    }
    if (!*delta && shapes.delta > 0) {
        MalformedValue(QStringLiteral("linha com valor composto"));
    }
    if (!rowsFitted) {
        for (PacketRow& row : *rows) {
            fitLater(row.values, *fields);
            // Other rows have no original values, and fitting their empty list would fail the
            // width check.
            if (HasOriginal(row.state)) {
                fitLater(row.original, *fields);
            }
        }
    }
    return DataPacket{std::move(*fields), std::move(*rows), *delta};
}

} // namespace wire::detail
