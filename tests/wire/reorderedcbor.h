#pragma once
// The same CBOR item with the keys of every map inside it in another order, as another
// encoder may write them: reversed, or rotated by one (the first key last). Test input for
// decoders that must not assume their own encoder's key order.
#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>

#include <algorithm>
#include <utility>

enum class KeyOrder { Reversed, Rotated };

inline void writeReordered(QCborStreamWriter& writer, const QCborValue& item, KeyOrder order) {
    if (item.isMap()) {
        const QCborMap map = item.toMap();
        QList<std::pair<QCborValue, QCborValue>> entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            entries.append({it.key(), it.value()});
        }
        if (order == KeyOrder::Reversed) {
            std::reverse(entries.begin(), entries.end());
        } else if (!entries.isEmpty()) {
            std::rotate(entries.begin(), entries.begin() + 1, entries.end());
        }
        writer.startMap(entries.size());
        for (const auto& [key, value] : entries) {
            writeReordered(writer, key, order);
            writeReordered(writer, value, order);
        }
        writer.endMap();
    } else if (item.isArray()) {
        const QCborArray array = item.toArray();
        writer.startArray(array.size());
        for (const QCborValue& element : array) {
            writeReordered(writer, element, order);
        }
        writer.endArray();
    } else {
        item.toCbor(writer);
    }
}

inline QByteArray reordered(const QByteArray& cbor, KeyOrder order) {
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writeReordered(writer, QCborValue::fromCbor(cbor), order);
    return bytes;
}
