#pragma once
// The messages of the application-server protocol as typed values, with their CBOR form.
// Both ends use these: the client's connection and the server's dispatcher. Decoding
// treats the payload as hostile: every key, type, count and length is checked, and anything
// off is a WireError EProtocol naming what was wrong. docs/protocol.md is the reference.
#include "wire/export.h"
#include "wire/frame.h"
#include "wire/variant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace wire {

inline constexpr qint64 kProtocolVersion = 1;
inline constexpr int kMaxModuleNameLength = 128;
inline constexpr int kMaxFormatLength = 64;
inline constexpr int kMaxMethodNameLength = 64;
inline constexpr int kMaxArguments = 64;
inline constexpr int kMaxErrorClassLength = 64;
inline constexpr int kMaxErrorMessageLength = 65536;
inline constexpr int kMaxTokenLength = 256;
inline constexpr int kMaxDeskIdentityLength = 256;
// Largest frame a server reads before a connection's hello is answered: the longest valid
// hello (every text at its limit, three UTF-8 bytes per character) is under 4 KiB, so a
// peer not yet welcomed can make the server hold no more than this.
inline constexpr qint64 kMaxHelloFrameBytes = 8 * 1024;

struct Hello {
    QString module;
    QString shortDateFormat;
    QString longTimeFormat;
    // The access token a server may ask for; empty for none (and then left off the wire).
    QString token{};
    // Who the desk is, for the server's audit trail: its host name, operating-system user
    // and branch; empty for not known (and then left off the wire).
    QString deskHost{};
    QString deskUser{};
    QString deskBranch{};
    bool operator==(const Hello&) const = default;
};

struct Welcome {
    bool operator==(const Welcome&) const = default;
};

struct CallRequest {
    qint64 id = 0;
    QString method;
    QList<Variant> args;
    QList<int> byRef; // positions into args, strictly increasing
    bool operator==(const CallRequest&) const = default;
};

struct CallResult {
    qint64 id = 0;
    Variant value;
    QMap<int, Variant> refs; // by-reference position -> value after the call
    bool operator==(const CallResult&) const = default;
};

struct CallError {
    std::optional<qint64> id; // empty: not the answer to a call; the connection ends
    QString errorClass;
    QString message;
    bool operator==(const CallError&) const = default;
};

using Message = std::variant<Hello, Welcome, CallRequest, CallResult, CallError>;

// Whether a hello may carry the text as the desk's host, user or branch: 1 to
// kMaxDeskIdentityLength characters, none of them a control character.
WIRE_EXPORT bool IsDeskIdentity(const QString& value);

// The payload bytes. wire::Error when a value inside cannot be encoded (an inconsistent packet).
WIRE_EXPORT QByteArray EncodeMessage(const Message& message);
// The whole frame, header and payload written into one buffer; also WireError
// EFrameTooLarge when the payload would pass maxFrameBytes.
WIRE_EXPORT QByteArray EncodeMessageFrame(const Message& message,
                                          qint64 maxFrameBytes = kDefaultMaxFrameBytes);
// WireError EProtocol for a payload that is not exactly one well-formed CBOR item holding a
// valid message, or whose values do not decode.
WIRE_EXPORT Message DecodeMessage(QByteArrayView payload);

} // namespace wire
