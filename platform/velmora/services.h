#pragma once
// The shared library's services that screens call: required-field tests, error reports
// that end the running handler, fixed-width codes, the operator's environment, and the
// check every application-server answer passes before a data set receives it.
//
// Result layout read by CheckResultServ: an array [status, message, payload]; status 0
// is success and payload the data packet (or null), any other status a refusal whose
// message the operator reads.
#include "wire/variant.h"

#include <QString>

namespace velmora {

// True when the text holds nothing but blanks.
bool EmptyString(const QString& text);

// Shows text as an error; with abort true it then raises the silent abort (AbortWithError).
void MensErro(const QString& text, bool abort);
// Shows text as an error and raises the silent abort, so the running handler ends and the
// caller's failure blocks run without a second message.
[[noreturn]] void AbortWithError(const QString& text);

// Brings a code to width: a shorter one, digits or letters, is filled with zeros on the
// left ("123" at width 10 is "0000000123", "GRU" at width 4 is "0GRU"); blanks around it
// are dropped, and a code at width or longer stays as typed.
QString Ajusta(const QString& text, int width);

QString FiliProc();
QString NomeFiliProc();
QString WebURL();
int WebPort();

// Returns the payload of a successful answer. A refusal is shown (when show is true) and
// raises the silent abort; without show it raises with the server's message. An answer
// that is not a result array raises a clear error. The code names no special handling
// today: every screen passes 0.
wire::OleVariant CheckResultServ(const wire::OleVariant& result, bool show, int code);

} // namespace velmora
