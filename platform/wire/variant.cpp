/*
 * Builds, converts and compares the value type whose active storage alternative is its type. The
 * constructors and the Bytes and Array factories settle that alternative, and the accessors switch
 * on it before reading the storage. A read with no conversion ends in refuse, which throws with
 * both type names. Arrays and packets sit behind shared pointers to const data, so copies of a
 * variant share them.
 */
#include "wire/variant.h"

#include "wire/datapacket.h"

#include <limits>

namespace wire {

// Reached through a pointer to const, so no copy of an array variant can change the bounds or
// elements another copy sees.
struct Variant::ArrayValue {
    int lowBound;
    QList<Variant> elements;
};

Variant::Variant() = default;
Variant::Variant(bool value) : value_(value) {}
// Widened to the one integer alternative, so an int and a qint64 of equal value compare equal.
Variant::Variant(int value) : value_(qint64{value}) {}
Variant::Variant(qint64 value) : value_(value) {}
Variant::Variant(double value) : value_(value) {}
Variant::Variant(const QString& value) : value_(value) {}
Variant::Variant(QString&& value) : value_(std::move(value)) {}
// A null pointer gives an empty string value, not a null variant, since fromUtf8 turns it into a
// null QString.
Variant::Variant(const char* utf8) : value_(QString::fromUtf8(utf8)) {}
Variant::Variant(const QDateTime& value) {
    // A date-time in UTC already shows its wall clock as it is kept.
    if (value.timeSpec() == Qt::UTC && value.isValid()) {
        value_ = value;
    } else if (value.isValid()) {
        // Relabels the shown date and time as UTC without converting: 10:00 at UTC-3 is kept as
        // 10:00, not 13:00.
        value_ = QDateTime(value.date(), value.time(), Qt::UTC);
    }
}
// The packet is copied once here, so later changes to the caller's packet do not reach the
// variant.
Variant::Variant(const DataPacket& packet) : value_(std::make_shared<const DataPacket>(packet)) {}
Variant::Variant(Storage value) : value_(std::move(value)) {}

Variant Variant::Bytes(const QByteArray& bytes) {
    return Variant(Storage(bytes));
}

Variant Variant::Array(int lowBound, QList<Variant> elements) {
    // Worked out in 64 bits so the check itself cannot overflow. An empty array from 0 has high
    // bound -1, which is accepted; an empty one starting at int's minimum falls one below the
    // range and is refused.
    const qint64 highBound = qint64{lowBound} + elements.size() - 1;
    if (highBound > std::numeric_limits<int>::max() ||
        highBound < std::numeric_limits<int>::min()) {
        throw Error(
            QStringLiteral("Limites de vetor fora do intervalo: %1 elementos a partir de %2.")
                .arg(elements.size())
                .arg(lowBound));
    }
    return Variant(
        Storage(std::make_shared<const ArrayValue>(ArrayValue{lowBound, std::move(elements)})));
}

QString Variant::TypeName(Type type) {
    switch (type) {
    case Type::Null:
        return QStringLiteral("nulo");
    case Type::Boolean:
        return QStringLiteral("lógico");
    case Type::Integer:
        return QStringLiteral("inteiro");
    case Type::Float:
        return QStringLiteral("real");
    case Type::String:
        return QStringLiteral("texto");
    case Type::DateTime:
        return QStringLiteral("data e hora");
    case Type::Bytes:
        return QStringLiteral("binário");
    case Type::Array:
        return QStringLiteral("vetor");
    case Type::Packet:
        return QStringLiteral("pacote de dados");
    }
    return {};
}

// Never returns, which is why the default branches of the accessors need no value after calling
// it.
void Variant::refuse(Type wanted) const {
    throw Error(QStringLiteral("Um valor do tipo %1 não pode ser lido como %2.")
                    .arg(TypeName(type()), TypeName(wanted)));
}

// Any non-zero integer is true; floats and strings are refused, not interpreted.
bool Variant::toBool() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Boolean:
        return std::get<bool>(value_);
    case Type::Integer:
        return std::get<qint64>(value_) != 0;
    default:
        refuse(Type::Boolean);
    }
}

qint64 Variant::toInt() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Boolean:
        return std::get<bool>(value_) ? 1 : 0;
    case Type::Integer:
        return std::get<qint64>(value_);
    case Type::Float: {
        // The limits are -2^63, which fits, and 2^63, which is already one too many. Negating the
        // whole test also sends NaN to refuse, as every comparison with NaN is false.
        const double value = std::get<double>(value_);
        // Out of range (or NaN) has no integer meaning; the cast would be undefined.
        if (!(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18)) {
            refuse(Type::Integer);
        }
        return qRound64(value);
    }
    default:
        refuse(Type::Integer);
    }
}

// Booleans are refused here although toInt accepts them. Integers beyond 2^53 in magnitude may
// lose their lowest digits.
double Variant::toFloat() const {
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<qint64>(value_));
    case Type::Float:
        return std::get<double>(value_);
    default:
        refuse(Type::Float);
    }
}

QString Variant::toString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Boolean:
        return std::get<bool>(value_) ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case Type::Integer:
        return QString::number(std::get<qint64>(value_));
    case Type::Float:
        // Fifteen significant digits keep binary noise out of the text, 0.1 giving "0.1", but the
        // text may not read back as the identical double.
        return QString::number(std::get<double>(value_), 'g', 15);
    case Type::String:
        return std::get<QString>(value_);
    case Type::DateTime: {
        // Date and time are formatted apart because a UTC QDateTime formatted whole would end in
        // "Z".
        const QDateTime& moment = std::get<QDateTime>(value_);
        return moment.date().toString(Qt::ISODate) + QLatin1Char('T') +
               moment.time().toString(Qt::ISODateWithMs);
    }
    default:
        refuse(Type::String);
    }
}

// Unlike toString, a null value is refused, as there is no stored string to refer to. The
// reference lasts no longer than this variant's current value.
const QString& Variant::stringRef() const {
    if (type() != Type::String) {
        refuse(Type::String);
    }
    return std::get<QString>(value_);
}

QDateTime Variant::toDateTime() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::DateTime:
        return std::get<QDateTime>(value_);
    default:
        refuse(Type::DateTime);
    }
}

QByteArray Variant::toBytes() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Bytes:
        return std::get<QByteArray>(value_);
    default:
        refuse(Type::Bytes);
    }
}

int Variant::arrayLowBound() const {
    if (type() != Type::Array) {
        refuse(Type::Array);
    }
    return std::get<std::shared_ptr<const ArrayValue>>(value_)->lowBound;
}

int Variant::arrayHighBound() const {
    return arrayLowBound() + static_cast<int>(arrayElements().size()) - 1;
}

const QList<Variant>& Variant::arrayElements() const {
    if (type() != Type::Array) {
        refuse(Type::Array);
    }
    return std::get<std::shared_ptr<const ArrayValue>>(value_)->elements;
}

const DataPacket& Variant::toPacket() const {
    if (type() != Type::Packet) {
        refuse(Type::Packet);
    }
    return *std::get<std::shared_ptr<const DataPacket>>(value_);
}

// Types must match first, so integer 1 and float 1.0 differ. Arrays and packets are compared by
// content, since comparing the storage would compare the shared pointers.
bool Variant::operator==(const Variant& other) const {
    if (type() != other.type()) {
        return false;
    }
    switch (type()) {
    case Type::Array:
        return arrayLowBound() == other.arrayLowBound() && arrayElements() == other.arrayElements();
    case Type::Packet:
        return toPacket() == other.toPacket();
    default:
        return value_ == other.value_;
    }
}

} // namespace wire
