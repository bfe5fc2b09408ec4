#pragma once
// Failures that carry a wire error class ("EProtocol", "EUnknownMethod", ...), so the
// server can answer with the class a decoder or method chose and the client can tell the
// operator which kind of failure the server reported. docs/protocol.md lists the classes.
#include "wire/error.h"
#include "wire/export.h"

#include <QString>

namespace wire {

namespace ErrorClass {
inline constexpr char FrameTooLarge[] = "EFrameTooLarge";
inline constexpr char Protocol[] = "EProtocol";
inline constexpr char UnknownModule[] = "EUnknownModule";
inline constexpr char AccessDenied[] = "EAccessDenied";
inline constexpr char UnknownMethod[] = "EUnknownMethod";
inline constexpr char ArgumentCount[] = "EArgumentCount";
inline constexpr char ArgumentType[] = "EArgumentType";
inline constexpr char Database[] = "EDatabase";
inline constexpr char Server[] = "EServer";
inline constexpr char ServerBusy[] = "EServerBusy";
inline constexpr char IdleTimeout[] = "EIdleTimeout";
} // namespace ErrorClass

// Raised by the frame reader and the message decoders on what the peer sent.
class WIRE_EXPORT WireError : public Error {
public:
    WireError(const QString& errorClass, const QString& message);
    QString errorClass() const { return errorClass_; }

private:
    QString errorClass_;
};

// An error answer from the application server; what() is the server's message as sent.
class WIRE_EXPORT RemoteError : public WireError {
public:
    using WireError::WireError;
};

} // namespace wire
