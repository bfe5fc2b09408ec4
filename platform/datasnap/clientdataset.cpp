/*
 * Checks a whole packet and converts its rows before the set's content is replaced, and builds
 * packets from the stored rows or from the change log. Fields are matched to packet columns by
 * name, then each row is either shared as it is or rebuilt value by value in declared order. Rows
 * and log both live in the base class's row store; loading and cancelling go through its resets,
 * which signal the listeners, while merging acts on the store directly.
 */
#include "datasnap/clientdataset.h"

#include "rowstore_p.h"
#include "wire/datapacket.h"
#include "wire/fieldvalue.h"

namespace datasnap {

namespace {

QList<wire::FieldDesc> describe(const QList<TField*>& fields) {
    QList<wire::FieldDesc> result;
    for (const TField* field : fields) {
        result.append(wire::FieldDesc{field->FieldName(), field->DataType(), field->Size()});
    }
    return result;
}

} // namespace

TClientDataSet::TClientDataSet(QObject* parent) : TDataSet(parent) {}

void TClientDataSet::SetData(const wire::Variant& packet) {
    const QString name = objectName();
    const auto fail = [&name](const QString& message) {
        throw wire::Error(name.isEmpty() ? message : QStringLiteral("%1: %2").arg(name, message));
    };
    if (packet.type() != wire::Variant::Type::Packet) {
        fail(QStringLiteral("os dados recebidos (%1) não são um pacote de dados.")
                 .arg(wire::Variant::TypeName(packet.type())));
    }
    const wire::DataPacket& data = packet.toPacket();
    if (data.delta) {
        fail(QStringLiteral("os dados recebidos são um pacote de alterações."));
    }
    // Entry i is the packet column that feeds declared field i: fields (B, A) over a packet (A, B,
    // C) give [1, 0], and C is never read.
    QList<int> columns;
    for (const TField* field : Fields()) {
        const int column = data.indexOf(field->FieldName());
        if (column < 0) {
            fail(QStringLiteral("o campo '%1' não está nos dados recebidos.")
                     .arg(field->FieldName()));
        }
        const wire::FieldType type = data.fields.at(column).type;
        if (!wire::AcceptsColumn(field->DataType(), type)) {
            fail(QStringLiteral("o campo '%1' chegou como %2, mas é do tipo %3.")
                     .arg(field->FieldName(), wire::FieldTypeName(type),
                          wire::FieldTypeName(field->DataType())));
        }
        columns.append(column);
    }
    // A packet of exactly the declared fields, in their order and of their types, as the
    // server sends a list: a row whose values all fit as they are is taken whole, shared
    // with the packet (its list is copied only if the row is edited).
    bool sameFields = columns.size() == data.fields.size();
    for (qsizetype i = 0; sameFields && i < columns.size(); ++i) {
        // Equal counts are not enough: with columns [1, 0] a shared row would put each value under
        // the wrong field.
        sameFields = columns.at(i) == i && data.fields.at(i).type == Fields().at(i)->DataType();
    }
    const auto fitsAsIs = [&data](const QList<wire::Variant>& values) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!wire::IsFitted(values.at(i), data.fields.at(i).type)) {
                return false;
            }
        }
        return true;
    };
    QList<QList<wire::Variant>> rows;
    rows.reserve(data.rows.size());
    for (const wire::PacketRow& source : data.rows) {
        // Both paths below index a row's values by packet column, so the width has to be right
        // first.
        if (source.values.size() != data.fields.size()) {
            fail(QStringLiteral("uma linha dos dados recebidos tem %1 valores para %2 campos.")
                     .arg(source.values.size())
                     .arg(data.fields.size()));
        }
        if (sameFields && fitsAsIs(source.values)) {
            rows.append(source.values);
            continue;
        }
        QList<wire::Variant> values;
        values.reserve(columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const TField* field = Fields().at(i);
            try {
                values.append(wire::FitValue(source.values.at(columns.at(i)), field->DataType(),
                                             field->FieldName()));
            } catch (const wire::Error& error) {
                fail(QStringLiteral("linha %1: %2")
                         .arg(rows.size() + 1)
                         .arg(QString::fromUtf8(error.what())));
            }
        }
        rows.append(std::move(values));
    }
    // Every check has passed by now. A pending edit or insert is dropped, not posted, so it cannot
    // fail on a required field.
    Cancel();
    ReplaceRows(rows);
}

wire::Variant TClientDataSet::Data() const {
    if (!Active()) {
        // A closed set gives an empty variant, while an open set without rows gives a packet with
        // its fields and no rows.
        return {};
    }
    wire::DataPacket packet{describe(Fields()), {}, false};
    // Read from the store, so values still in the edit buffer are absent until they are posted.
    for (const QList<wire::Variant>& values : Store().rows()) {
        packet.rows.append(wire::PacketRow{wire::RowState::Unmodified, values, {}});
    }
    return packet;
}

int TClientDataSet::ChangeCount() const {
    return Store().changeCount();
}

wire::Variant TClientDataSet::Delta() const {
    return wire::DataPacket{describe(Fields()), Store().changes(), true};
}

void TClientDataSet::MergeChangeLog() {
    Store().merge();
}

void TClientDataSet::CancelUpdates() {
    if (Store().changeCount() == 0) {
        return;
    }
    // A pending insert has moved the cursor; cancelling first puts it back on its earlier row,
    // which the revert then tries to keep.
    Cancel();
    RevertRows();
}

} // namespace datasnap
