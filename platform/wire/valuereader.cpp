// Values read from CBOR (cbor.h): scalars, dates and arrays here, packets in
// packetreader.cpp; also the reading steps the message codec shares (cbor_stream_p.h).
#include "valuecodec_p.h"
#include "wire/cbor.h"

#include <QDateTime>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace wire::detail {

namespace {

Variant readValue(CborReader& reader, int depth);

[[noreturn]] void unknownTag(QCborTag tag) {
    MalformedValue(QStringLiteral("etiqueta %1 desconhecida ou com conteúdo inválido")
                       .arg(static_cast<quint64>(tag)));
}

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
        ok = !qMulOverflow(*seconds, qint64(1000), &msecs);
    } else if (reader.isFloat16() || reader.isFloat() || reader.isDouble()) {
        const double number = reader.isFloat16() ? double(reader.toFloat16())
                              : reader.isFloat() ? double(reader.toFloat())
                                                 : reader.toDouble();
        const double rounded = std::round(number * 1000);
        ok = rounded >= -0x1p63 && rounded < 0x1p63;
        if (ok) {
            msecs = qint64(rounded);
        }
    } else {
        unknownTag(QCborTag(QCborKnownTags::UnixTime_t));
    }
    Advance(reader);
    const QString text =
        ok ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODateWithMs) : QString();
    if (text.isEmpty()) {
        unknownTag(QCborTag(QCborKnownTags::UnixTime_t));
    }
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        MalformedValue(QStringLiteral("data e hora inválida"));
    }
    return moment;
}

Variant readTagged(CborReader& reader) {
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

Variant readArrayMap(CborReader& reader, int depth, QString key) {
    const auto refuse = [] {
        MalformedValue(QStringLiteral("vetor sem limite inferior inteiro ou sem elementos"));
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
                MalformedValue(QStringLiteral("limite inferior de vetor fora do intervalo"));
            }
        } else if (key == kItems && !haveItems && reader.isArray()) {
            haveItems = true;
            if (reader.isLengthKnown() && reader.length() > quint64(kMaxArrayElements)) {
                MalformedValue(
                    QStringLiteral("vetor com mais de %1 elementos").arg(kMaxArrayElements));
            }
            items.reserve(ReserveFor(reader));
            EnterContainer(reader);
            while (reader.hasNext()) {
                if (items.size() == kMaxArrayElements) {
                    MalformedValue(
                        QStringLiteral("vetor com mais de %1 elementos").arg(kMaxArrayElements));
                }
                items.append(readValue(reader, depth));
            }
            LeaveContainer(reader);
        } else {
            refuse();
        }
        if (!NextKey(reader, key, refuse)) {
            break;
        }
    }
    LeaveContainer(reader);
    if (!haveItems) {
        MalformedValue(QStringLiteral("mapa que não é vetor nem pacote"));
    }
    if (!low) {
        refuse();
    }
    return Variant::Array(static_cast<int>(*low), std::move(items));
}

// The type name the reader is on, matched on its bytes where they stand: a name that
// matches none is read as text, which refuses it as before when it is not UTF-8.
Variant readMap(CborReader& reader, int depth) {
    if (depth >= kMaxCborNesting) {
        MalformedValue(QStringLiteral("aninhamento acima de %1 níveis").arg(kMaxCborNesting));
    }
    EnterContainer(reader);
    // The first key tells an array from a packet; the rest must belong to the same.
    QString key = reader.hasNext() && reader.isString() ? ReadText(reader) : QString();
    if (key == kLow || key == kItems) {
        return readArrayMap(reader, depth + 1, key);
    }
    if (key == kFields || key == kRows || key == kDelta) {
        return ReadPacketMap(reader, key);
    }
    CheckCbor(reader);
    MalformedValue(QStringLiteral("mapa que não é vetor nem pacote"));
}

Variant readValue(CborReader& reader, int depth) {
    if (reader.isMap()) {
        return readMap(reader, depth);
    }
    return ReadScalar(reader);
}

} // namespace

void CheckCbor(CborReader& reader) {
    if (reader.lastError() != QCborError::NoError) {
        MalformedValue(QStringLiteral("CBOR inválido (%1)").arg(reader.lastError().toString()));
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
        MalformedValue(QStringLiteral("CBOR inválido (lista ou mapa)"));
    }
}

[[noreturn]] void MalformedValue(const QString& what) {
    throw Error(QStringLiteral("Valor malformado na comunicação: %1.").arg(what));
}

std::optional<qint64> IntegerOf(CborReader& reader) {
    // Below 2^63 either way: an unsigned argument is the value, a negative one -1 - value.
    const bool integer = reader.isUnsignedInteger() || reader.isNegativeInteger();
    const quint64 argument = reader.argument();
    if (!integer || argument > quint64(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return reader.isUnsignedInteger() ? qint64(argument) : -1 - qint64(argument);
}

Variant ReadScalar(CborReader& reader) {
    Variant value;
    switch (reader.type()) {
    case CborReader::Type::UnsignedInteger:
    case CborReader::Type::NegativeInteger:
        if (const std::optional<qint64> integer = IntegerOf(reader)) {
            value = *integer;
        } else {
            MalformedValue(QStringLiteral("inteiro fora do intervalo de 64 bits com sinal"));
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
            MalformedValue(QStringLiteral("tipo CBOR não aceito (%1)")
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
        MalformedValue(QStringLiteral("tipo CBOR não aceito (%1)").arg(0x80));
    default:
        CheckCbor(reader);
        MalformedValue(QStringLiteral("item CBOR incompleto"));
    }
    Advance(reader);
    return value;
}

Variant ReadValue(CborReader& reader) {
    return readValue(reader, 0);
}

} // namespace wire::detail

namespace wire {

Variant DecodeValue(QByteArrayView bytes) {
    detail::CborReader reader(bytes);
    Variant value = detail::ReadValue(reader);
    detail::CheckCbor(reader);
    if (reader.currentOffset() != bytes.size()) {
        detail::MalformedValue(QStringLiteral("bytes a mais depois do item CBOR"));
    }
    return value;
}

} // namespace wire
