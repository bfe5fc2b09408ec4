/*
 * Walks CBOR in place, one item at a time, over bytes the caller keeps alive. parseHead() decodes
 * the head at at_ once and caches it, and the type tests, value getters and container steps work
 * from that cache until finished() or a direct move of at_ clears it. levels_ holds one entry per
 * open container, with the items still owed or a mark that a break ends it. A caller enters a
 * container, consumes items until hasNext() is false, then leaves it, which counts the whole
 * container as one item of its parent. Malformed input leaves through fail(), which throws.
 */
#include "cborreader_p.h"

#include "cbor_stream_p.h"

#include <QtEndian>

#include <algorithm>

#include <cmath>
#include <cstring>

namespace wire::detail {

namespace {

// Deeper than any message or value the decoders take; only bounds the reader's own stack.
constexpr qsizetype kMaxLevels = 1024;

// RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut short.
bool isUtf8(const uchar* at, const uchar* end) {
    while (at < end) {
        const uchar lead = *at++;
        if (lead < 0x80) {
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        // Leads 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            code = lead & 0x1f;
            least = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2;
            code = lead & 0x0f;
            least = 0x800;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (end - at < extra) {
            return false;
        }
        for (int i = 0; i < extra; ++i) {
            if ((at[i] & 0xc0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 =
            // 0xe9.
            code = code << 6 | (at[i] & 0x3f);
        }
        at += extra;
        // The lead alone cannot rule out every bad sequence: E0 80 80 has a valid shape but
        // decodes to 0, below the 0x800 that three bytes must reach.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
    }
    return true;
}

} // namespace

CborReader::CborReader(QByteArrayView bytes)
    : begin_(bytes.data()), at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

// Stores the code before throwing, so lastError() still has it once the exception is caught.
void CborReader::fail(QCborError::Code code) {
    error_ = code;
    MalformedValue(QStringLiteral("CBOR inválido (%1)").arg(QCborError{code}.toString()));
}

// Returns the position after the argument. Callers deal with info 31 first, so what exceeds 27
// here is a reserved value.
const char* CborReader::argumentAt(const char* from, unsigned info, quint64& value) {
    if (info < 24) {
        value = info;
        return from;
    }
    if (info > 27) {
        fail(QCborError::IllegalNumber);
    }
    // Info 24, 25, 26 and 27 give 1, 2, 4 and 8 bytes. A small number in a wide form is accepted:
    // 18 05 reads as 5.
    const qsizetype width = qsizetype(1) << (info - 24);
    if (end_ - from < width) {
        fail(QCborError::EndOfFile);
    }
    switch (width) {
    case 1:
        value = uchar(*from);
        break;
    case 2:
        value = qFromBigEndian<quint16>(from);
        break;
    case 4:
        value = qFromBigEndian<quint32>(from);
        break;
    default:
        value = qFromBigEndian<quint64>(from);
        break;
    }
    return from + width;
}

bool CborReader::parseHead() {
    parsed_ = true;
    atEnd_ = false;
    // Tested before the end of input, so a definite container whose last item is also the last of
    // the bytes ends normally instead of counting as cut short.
    if (!levels_.isEmpty() && !levels_.back().indefinite && levels_.back().left == 0) {
        atEnd_ = true;
        return false;
    }
    if (at_ == end_) {
        // After the one top-level item the input may end; anywhere else it is cut short.
        if (levels_.isEmpty() && at_ != begin_) {
            atEnd_ = true;
            return false;
        }
        fail(QCborError::EndOfFile);
    }
    const auto initial = uchar(*at_);
    major_ = initial >> 5;
    info_ = initial & 0x1f;
    if (info_ == 31) {
        argument_ = 0;
        payload_ = at_ + 1;
        // A break ends the container without moving at_; payload_ already points past it, and
        // leaveContainer() resumes from there.
        if (major_ == 7) {
            if (levels_.isEmpty() || !levels_.back().indefinite) {
                fail(QCborError::UnexpectedBreak);
            }
            atEnd_ = true;
            return false;
        }
        // Integers and tags have no indefinite form; strings, arrays and maps do.
        if (major_ < 2 || major_ == 6) {
            fail(QCborError::IllegalNumber);
        }
        return true;
    }
    payload_ = argumentAt(at_ + 1, info_, argument_);
    // Simple values below 32 have to sit in the initial byte, so F8 14 is refused as a second
    // spelling of false (F4).
    if (major_ == 7 && info_ == 24 && argument_ < 32) {
        fail(QCborError::IllegalSimpleType);
    }
    return true;
}

double CborReader::toFloat16() {
    const auto bits = quint16(argument());
    const int exponent = (bits >> 10) & 0x1f;
    const int mantissa = bits & 0x3ff;
    double magnitude = 0;
    if (exponent == 0) {
        // Subnormals have no implicit leading bit: the mantissa counts units of 2^-24.
        magnitude = std::ldexp(double(mantissa), -24);
    } else if (exponent == 31) {
        magnitude = mantissa == 0 ? HUGE_VAL : std::nan("");
    } else {
        // 0x400 restores the implicit bit, and 25 is the bias 15 plus the 10 mantissa bits. For
        // 0x3c00 the exponent is 15, giving 1024 * 2^-10 = 1.
        magnitude = std::ldexp(double(mantissa | 0x400), exponent - 25);
    }
    return bits & 0x8000 ? -magnitude : magnitude;
}

double CborReader::toFloat() {
    const auto bits = quint32(argument());
    float number;
    std::memcpy(&number, &bits, sizeof number);
    return double(number);
}

double CborReader::toDouble() {
    const quint64 bits = argument();
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

void CborReader::enterContainer() {
    if (!head() || (major_ != 4 && major_ != 5)) {
        fail(QCborError::IllegalType);
    }
    if (levels_.size() == kMaxLevels) {
        fail(QCborError::NestingTooDeep);
    }
    Level level{0, info_ == 31};
    if (!level.indefinite) {
        // Every item takes a byte at least: a count the rest of the input cannot hold is
        // cut short whatever follows.
        const auto room = quint64(end_ - payload_);
        // Halving room, rather than doubling the count, keeps a huge pair count from overflowing;
        // the doubling below is then in range. A map of 3 pairs needs at least 6 bytes and sets
        // left to 6.
        if (argument_ > room || (major_ == 5 && argument_ > room / 2)) {
            fail(QCborError::EndOfFile);
        }
        level.left = major_ == 5 ? 2 * argument_ : argument_;
    }
    levels_.append(level);
    at_ = payload_;
    parsed_ = false;
}

// Call it once hasNext() is false; with items left it changes nothing.
bool CborReader::leaveContainer() {
    if (levels_.isEmpty() || head()) {
        return false;
    }
    const bool indefinite = levels_.back().indefinite;
    levels_.removeLast();
    // The level is removed first so that finished() counts down the parent's items, not those of
    // the container just closed. A definite container ends where its last item did; payload_ would
    // be stale there.
    finished(indefinite ? payload_ : at_);
    return true;
}

void CborReader::next() {
    if (!head()) {
        fail(QCborError::AdvancePastEnd);
    }
    switch (major_) {
    case 2:
        // Skipped strings go through the full read, so bad UTF-8 or a bad chunk is caught even in
        // values nobody looks at.
        readBytes();
        return;
    case 3:
        readText();
        return;
    case 4:
    case 5:
        enterContainer();
        // Recursion goes one call deeper per container, and enterContainer() bounds it at
        // kMaxLevels.
        while (hasNext()) {
            next();
        }
        leaveContainer();
        return;
    case 6:
        // A tag and the item it tags are one item of their container.
        at_ = payload_;
        // The parent's count stays as it is; the tagged item will take it down when it finishes.
        parsed_ = false;
        return;
    default:
        // Numbers and simple values are wholly contained in their head, so the item ends at
        // payload_.
        finished(payload_);
    }
}

// Hands take() pointers into the input, once for a definite string and once per chunk otherwise,
// possibly never. The reader moves only after the last chunk, so take() may throw midway.
template <class Take> void CborReader::chunks(unsigned major, Take take) {
    if (!head() || major_ != major) {
        fail(QCborError::IllegalType);
    }
    if (info_ != 31) {
        if (argument_ > quint64(end_ - payload_)) {
            fail(QCborError::EndOfFile);
        }
        take(payload_, qsizetype(argument_));
        finished(payload_ + argument_);
        return;
    }
    const char* at = payload_;
    while (true) {
        if (at == end_) {
            fail(QCborError::EndOfFile);
        }
        const auto initial = uchar(*at);
        if (initial == 0xff) {
            break;
        }
        // Each chunk is a string of the same kind with its length in its head.
        if (initial >> 5 != major || (initial & 0x1f) == 31) {
            fail(QCborError::IllegalType);
        }
        quint64 size = 0;
        at = argumentAt(at + 1, initial & 0x1f, size);
        // Compared as unsigned 64-bit before the cast to qsizetype, so a length beyond the signed
        // range cannot turn negative.
        if (size > quint64(end_ - at)) {
            fail(QCborError::EndOfFile);
        }
        take(at, qsizetype(size));
        at += size;
    }
    finished(at + 1);
}

QString CborReader::readText() {
    QString text;
    chunks(3, [this, &text](const char* from, qsizetype size) {
        const auto* bytes = reinterpret_cast<const uchar*>(from);
        // Pure ASCII is valid UTF-8 already, which spares it the strict check and the slower
        // conversion.
        const bool ascii = std::all_of(bytes, bytes + size, [](uchar c) { return c < 0x80; });
        // Each chunk on its own: a character split across two is not UTF-8.
        if (!ascii && !isUtf8(bytes, bytes + size)) {
            fail(QCborError::InvalidUtf8String);
        }
        const QString chunk =
            ascii ? QString::fromLatin1(from, size) : QString::fromUtf8(from, size);
        // The first non-empty chunk is assigned instead of appended, so a text of one piece needs
        // no second copy.
        if (text.isEmpty()) {
            text = chunk;
        } else {
            text += chunk;
        }
    });
    return text;
}

QByteArray CborReader::readBytes() {
    QByteArray bytes;
    chunks(2, [&bytes](const char* from, qsizetype size) { bytes.append(from, size); });
    return bytes;
}

} // namespace wire::detail
