#pragma once
// CBOR written straight into a byte array, for the codecs of this library: every head in
// its shortest form, every string, array and map of definite length, floats always as
// doubles, texts as UTF-8 (docs/protocol.md, section 4). One call per item and no device
// in between, so a packet of thousands of rows costs little more than its bytes.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace wire::detail {

class CborWriter {
public:
    // Appends to `out`, which holds the bytes written once the writer is gone.
    explicit CborWriter(QByteArray& out) : out_(out), used_(out.size()) {}
    ~CborWriter() { out_.resize(used_); }
    CborWriter(const CborWriter&) = delete;
    CborWriter& operator=(const CborWriter&) = delete;

    void array(quint64 count) { head(4, count); }
    void map(quint64 count) { head(5, count); }
    void tag(quint64 tag) { head(6, tag); }
    void integer(qint64 value) {
        // A negative integer's argument is -1 - value, which never overflows.
        value >= 0 ? head(0, quint64(value)) : head(1, quint64(-1 - value));
    }
    void boolean(bool value) { *grow(1) = value ? '\xf5' : '\xf4'; }
    void null() { *grow(1) = '\xf6'; }
    void number(double value) {
        char* at = grow(9);
        *at = '\xfb';
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToBigEndian(bits, at + 1);
    }
    void bytes(QByteArrayView value) {
        head(2, quint64(value.size()));
        std::copy(value.begin(), value.end(), grow(value.size()));
    }
    // Keys and names of this protocol, all ASCII.
    void text(QLatin1StringView ascii) {
        head(3, quint64(ascii.size()));
        std::copy(ascii.begin(), ascii.end(), grow(ascii.size()));
    }
    void text(QStringView value) {
        const bool ascii =
            std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            const QByteArray utf8 = value.toUtf8();
            head(3, quint64(utf8.size()));
            std::copy(utf8.begin(), utf8.end(), grow(utf8.size()));
            return;
        }
        head(3, quint64(value.size()));
        std::transform(value.begin(), value.end(), grow(value.size()),
                       [](QChar c) { return char(c.unicode()); });
    }
    // ASCII text of a known length, written in place by `fill`.
    template <class Fill> void asciiText(qsizetype size, Fill fill) {
        head(3, quint64(size));
        fill(grow(size));
    }

    // The bytes written so far.
    qsizetype size() const { return used_; }
    // Room for `count` more bytes at once, ahead of writing them.
    void reserve(qsizetype count) {
        if (used_ + count > out_.size()) {
            out_.resize(used_ + count);
            data_ = out_.data();
        }
    }

private:
    void head(unsigned major, quint64 argument) {
        const auto initial = char(major << 5);
        if (argument < 24) {
            *grow(1) = char(initial | char(argument));
        } else if (argument <= 0xff) {
            char* at = grow(2);
            at[0] = char(initial | 24);
            at[1] = char(argument);
        } else if (argument <= 0xffff) {
            char* at = grow(3);
            at[0] = char(initial | 25);
            qToBigEndian(quint16(argument), at + 1);
        } else if (argument <= 0xffffffff) {
            char* at = grow(5);
            at[0] = char(initial | 26);
            qToBigEndian(quint32(argument), at + 1);
        } else {
            char* at = grow(9);
            at[0] = char(initial | 27);
            qToBigEndian(argument, at + 1);
        }
    }

    // Room for `count` more bytes after those written. The array runs ahead of them, twice
    // as long at each step, so appends stay amortized; the destructor cuts it back.
    char* grow(qsizetype count) {
        if (used_ + count > out_.size()) {
            out_.resize(std::max(2 * out_.size(), used_ + count + 64));
            data_ = out_.data();
        }
        char* at = data_ + used_;
        used_ += count;
        return at;
    }

    QByteArray& out_;
    qsizetype used_;
    char* data_ = out_.data();
};

} // namespace wire::detail
