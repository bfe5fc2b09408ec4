#pragma once
// One value type for everything that crosses the wire or fills a parameter: null, boolean,
// integer, float, string, date-time, byte string, array with bounds and data packet.
// Copies are cheap (Qt's implicit sharing, shared immutable arrays and packets).
#include "wire/error.h"
#include "wire/export.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <variant>

namespace wire {

struct DataPacket;

class WIRE_EXPORT Variant {
public:
    // The order matches the storage alternatives below.
    enum class Type { Null, Boolean, Integer, Float, String, DateTime, Bytes, Array, Packet };

    Variant();
    Variant(bool value);
    Variant(int value);
    Variant(qint64 value);
    Variant(double value);
    Variant(const QString& value);
    Variant(QString&& value);
    Variant(const char* utf8);
    // A date-time is a wall-clock time with no zone: the value keeps the date and time the
    // QDateTime shows and drops its zone, and gives them back in UTC, which has no gaps or
    // repeated hours, so no machine's zone can move or refuse it. An invalid QDateTime is
    // no date at all: the variant is null.
    Variant(const QDateTime& value);
    Variant(const DataPacket& packet);
    static Variant Bytes(const QByteArray& bytes);
    // Bounds lowBound .. lowBound + n - 1; wire::Error when the high bound leaves int's range.
    static Variant Array(int lowBound, QList<Variant> elements);

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions with an obvious meaning: null gives the empty value, integer and float
    // convert (float to integer rounds), a boolean reads as the integer 0 or 1, every
    // scalar but bytes gives a string (a date-time as "yyyy-MM-ddTHH:mm:ss.zzz", without
    // zone). Any other request is a wire::Error naming both types.
    bool toBool() const;
    qint64 toInt() const;
    double toFloat() const;
    QString toString() const;
    // The string a string value holds, without copying it; wire::Error for any other type.
    const QString& stringRef() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    // Array access; wire::Error when the value is not an array.
    int arrayLowBound() const;
    int arrayHighBound() const;
    const QList<Variant>& arrayElements() const;

    // wire::Error when the value is not a packet.
    const DataPacket& toPacket() const;

    bool operator==(const Variant& other) const;

    // The Portuguese name of a type, for messages.
    static QString TypeName(Type type);

private:
    struct ArrayValue;
    using Storage =
        std::variant<std::monostate, bool, qint64, double, QString, QDateTime, QByteArray,
                     std::shared_ptr<const ArrayValue>, std::shared_ptr<const DataPacket>>;

    explicit Variant(Storage value);
    [[noreturn]] void refuse(Type wanted) const;

    Storage value_;
};

using OleVariant = Variant;

} // namespace wire

Q_DECLARE_METATYPE(wire::Variant)
