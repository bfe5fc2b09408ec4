#include "badframes.h"

#include "contract/canprogserv.h"
#include "wire/frame.h"

#include <QtEndian>

QByteArray header(quint32 length) {
    QByteArray bytes(ds::kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray frameOf(const QByteArray& payload) {
    return header(quint32(payload.size())) + payload;
}

QByteArray messageFrame(const ds::Message& message) {
    return ds::EncodeMessageFrame(message);
}

QByteArray editedFrame(const ds::Message& message, const std::function<void(QCborMap&)>& edit) {
    QCborMap map = QCborValue::fromCbor(ds::EncodeMessage(message)).toMap();
    edit(map);
    return frameOf(map.toCborValue().toCbor());
}

const ds::Hello& deskHello() {
    static const ds::Hello hello{QString::fromLatin1(contract::ModuleName), "dd/MM/yyyy",
                                 "HH:mm:ss"};
    return hello;
}
