// Values written as CBOR (cbor.h).
#include "valuecodec_p.h"
#include "wire/cbor.h"
#include "wire/frame.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wire::detail {

namespace {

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
        writer.text(NameOf(kFieldTypeNames, field.type));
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
            (HasOriginal(row.state) ? row.original.size() == packet.fields.size()
                                    : row.original.isEmpty());
        if (!consistent) {
            throw Error(QStringLiteral("Pacote de dados inconsistente: uma linha não corresponde "
                                       "aos campos ou ao tipo do pacote."));
        }
        if (!packet.delta) {
            writeValues(writer, row.values);
            continue;
        }
        writer.array(HasOriginal(row.state) ? 3 : 2);
        writer.text(NameOf(kRowStateNames, row.state));
        writeValues(writer, row.values);
        if (HasOriginal(row.state)) {
            writeValues(writer, row.original);
        }
    }
    writer.text(kDelta);
    writer.boolean(packet.delta);
}

// Tag 0 on "yyyy-MM-ddTHH:mm:ss.zzz", the form every sender writes: a wall clock has no
// offset to write. wire::Error outside the years 1 to 9999, which that form cannot hold.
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

} // namespace wire::detail

namespace wire {

QByteArray EncodeValue(const Variant& value) {
    QByteArray bytes;
    {
        detail::CborWriter writer(bytes);
        detail::WriteValue(writer, value);
    }
    return bytes;
}

} // namespace wire
