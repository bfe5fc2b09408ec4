#include "badframes.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"

#include <QtEndian>

QByteArray header(quint32 length) {
    QByteArray bytes(wire::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray frameOf(const QByteArray& payload) {
    return header(quint32(payload.size())) + payload;
}

QByteArray messageFrame(const wire::Message& message) {
    return wire::EncodeMessageFrame(message);
}

QByteArray editedFrame(const wire::Message& message, const std::function<void(QCborMap&)>& edit) {
    QCborMap map = QCborValue::fromCbor(wire::EncodeMessage(message)).toMap();
    edit(map);
    return frameOf(map.toCborValue().toCbor());
}

const wire::Hello& deskHello() {
    static const wire::Hello hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy",
                                   "HH:mm:ss"};
    return hello;
}
