#pragma once
// Bytes a well-behaved desk never sends: bare headers, payloads of any kind, and protocol
// messages with one key or type changed after encoding.
#include "wire/message.h"

#include <QByteArray>
#include <QCborMap>

#include <functional>

QByteArray header(quint32 length);
QByteArray frameOf(const QByteArray& payload);
QByteArray messageFrame(const wire::Message& message);
// The message's CBOR map after `edit`, framed.
QByteArray editedFrame(const wire::Message& message, const std::function<void(QCborMap&)>& edit);

const wire::Hello& deskHello();
