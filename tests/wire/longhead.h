#pragma once
// A CBOR head of the given major type whose argument takes 8 bytes: test input that claims
// more than any message holds.
#include <QByteArray>
#include <QtEndian>

inline QByteArray longHead(quint8 majorType, quint64 argument) {
    QByteArray head(9, Qt::Uninitialized);
    head[0] = static_cast<char>((majorType << 5) | 27);
    qToBigEndian(argument, head.data() + 1);
    return head;
}
