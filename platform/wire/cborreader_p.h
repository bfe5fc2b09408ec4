#pragma once
// CBOR read in place from bytes held in memory, for the codecs of this library. The reader
// stands on one item at a time, as Qt's stream reader does, but copies nothing until a text
// or byte string is read, and checks well-formedness as it goes: a truncated item, a
// reserved head, a break outside an indefinite container, a string chunk of another kind
// or text that is not UTF-8 throws wire::Error at once, and lastError() says which. Heads of
// any width are taken (non-shortest forms), and strings, arrays and maps of indefinite
// length.
#include <QByteArray>
#include <QByteArrayView>
#include <QCborError>
#include <QCborStreamReader>
#include <QString>
#include <QVarLengthArray>

namespace wire::detail {

class CborReader {
public:
    using Type = QCborStreamReader::Type;

    explicit CborReader(QByteArrayView bytes);

    // The current item's type; Invalid at the end of a container or after the last item.
    Type type() {
        // Floats are told apart by their head's width, as Qt's types are.
        return head() ? Type(major_ == 7 && info_ >= 25 ? 0xe0 | info_ : major_ << 5)
                      : Type::Invalid;
    }
    bool isMap() { return type() == Type::Map; }
    bool isArray() { return type() == Type::Array; }
    bool isString() { return type() == Type::String; }
    bool isUnsignedInteger() { return type() == Type::UnsignedInteger; }
    bool isNegativeInteger() { return type() == Type::NegativeInteger; }
    bool isFloat16() { return type() == Type::Float16; }
    bool isFloat() { return type() == Type::Float; }
    bool isDouble() { return type() == Type::Double; }
    bool isSimpleType() { return type() == Type::SimpleType; }
    bool isBool() { return isSimpleType() && (argument_ == 20 || argument_ == 21); }
    bool isNull() { return isSimpleType() && argument_ == 22; }

    // Strings, arrays and maps: whether the head counts them, and the count (bytes for a
    // string, items for an array, pairs for a map).
    bool isLengthKnown() { return head() && info_ != 31; }
    quint64 length() { return isLengthKnown() ? argument_ : 0; }

    // The head's argument: an unsigned integer's value, a negative integer's -1 - value,
    // a tag's number, a simple type's number, a float's bits.
    quint64 argument() { return head() ? argument_ : 0; }
    bool toBool() { return argument() == 21; }
    QCborSimpleType toSimpleType() { return QCborSimpleType(argument()); }
    double toFloat16();
    double toFloat();
    double toDouble();

    // Inside a container: whether another item follows.
    bool hasNext() { return head(); }
    void enterContainer();
    // False when the container has items left.
    bool leaveContainer();
    // Past the current item; past a tag's head only, onto the item it tags.
    void next();
    // The whole text or byte string the reader is on, every chunk; moves past it.
    QString readText();
    // The bytes of the text of definite length the reader is on, where they stand in the
    // input; a null view for anything else (another item, a text in chunks). Does not move.
    QByteArrayView textBytes() {
        if (!head() || major_ != 3 || info_ == 31 || argument_ > quint64(end_ - payload_)) {
            return {};
        }
        return {payload_, qsizetype(argument_)};
    }
    // Past the text whose bytes textBytes() gave, which reads as it did then.
    void skipText() { finished(payload_ + argument_); }
    QByteArray readBytes();

    qsizetype currentOffset() const { return at_ - begin_; }
    QCborError lastError() const { return {error_}; }

private:
    struct Level {
        quint64 left; // items, for a definite container
        bool indefinite;
    };

    // Reads the current item's head once; false at the end of a container or of the input.
    bool head() { return parsed_ ? !atEnd_ : parseHead(); }
    bool parseHead();
    [[noreturn]] void fail(QCborError::Code code);
    // The item that began at at_ ends at `end`.
    void finished(const char* end) {
        at_ = end;
        parsed_ = false;
        if (!levels_.isEmpty() && !levels_.back().indefinite) {
            --levels_.back().left;
        }
    }
    // The head's argument after the initial byte at `from` (`info` below 31); past it.
    const char* argumentAt(const char* from, unsigned info, quint64& value);
    // Every chunk of the string of that major type the reader is on, in turn; moves past it.
    template <class Take> void chunks(unsigned major, Take take);

    const char* begin_;
    const char* at_;
    const char* end_;
    const char* payload_ = nullptr; // after the current head
    bool parsed_ = false;
    bool atEnd_ = false;
    unsigned major_ = 0;
    unsigned info_ = 0;
    quint64 argument_ = 0;
    QCborError::Code error_ = QCborError::NoError;
    QVarLengthArray<Level, 24> levels_;
};

} // namespace wire::detail
