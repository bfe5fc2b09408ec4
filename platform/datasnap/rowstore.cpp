/*
 * Keeps rows with their change state, so that edits can be listed, accepted or undone. records_
 * also holds logged deletions, while visible_ maps a caller's row number to an index in records_
 * and skips them. Methods that add, drop or hide records must end with reindex(); update() moves
 * nothing and needs none.
 */
#include "rowstore_p.h"

namespace ds {

QList<QList<Variant>> RowStore::rows() const {
    QList<QList<Variant>> result;
    result.reserve(visible_.size());
    for (qsizetype index : visible_) {
        result.append(records_.at(index).values);
    }
    return result;
}

void RowStore::reset(const QList<QList<Variant>>& rows) {
    records_.clear();
    records_.reserve(rows.size());
    for (const QList<Variant>& values : rows) {
        records_.append(PacketRow{RowState::Unmodified, values, {}});
    }
    reindex();
}

void RowStore::insert(int row, const QList<Variant>& values, bool logged) {
    // A row at or past count() goes after all records, hidden ones included. With the first of two
    // records deleted, row 0 maps to index 1, so the new record lands between them.
    const qsizetype at = row < count() ? visible_.at(row) : records_.size();
    records_.insert(at, PacketRow{logged ? RowState::Inserted : RowState::Unmodified, values, {}});
    reindex();
}

void RowStore::update(int row, const QList<Variant>& values, bool logged) {
    PacketRow& record = records_[visible_.at(row)];
    // Only the first logged change saves the original: after 1, 2, 3, revert() gives 1 again. An
    // Inserted record stays Inserted.
    if (logged && record.state == RowState::Unmodified) {
        record.state = RowState::Modified;
        record.original = record.values;
    }
    record.values = values;
}

void RowStore::remove(int row, bool logged) {
    const qsizetype at = visible_.at(row);
    PacketRow& record = records_[at];
    // Removing a logged insertion drops the record, so the pair leaves no change to report.
    if (!logged || record.state == RowState::Inserted) {
        records_.removeAt(at);
    } else {
        // A Modified record already has its first values in original, which must not be
        // overwritten.
        if (record.state == RowState::Unmodified) {
            record.original = record.values;
        }
        record.state = RowState::Deleted;
    }
    reindex();
}

int RowStore::changeCount() const {
    int changed = 0;
    for (const PacketRow& record : records_) {
        changed += record.state != RowState::Unmodified ? 1 : 0;
    }
    return changed;
}

QList<PacketRow> RowStore::changes() const {
    QList<PacketRow> result;
    for (const PacketRow& record : records_) {
        if (record.state != RowState::Unmodified) {
            result.append(record);
        }
    }
    return result;
}

void RowStore::merge() {
    records_.removeIf([](const PacketRow& record) { return record.state == RowState::Deleted; });
    for (PacketRow& record : records_) {
        record.state = RowState::Unmodified;
        record.original.clear();
    }
    reindex();
}

void RowStore::revert() {
    // Inserted records go first: they have no original, and the loop below would leave them with
    // empty values.
    records_.removeIf([](const PacketRow& record) { return record.state == RowState::Inserted; });
    for (PacketRow& record : records_) {
        if (record.state != RowState::Unmodified) {
            record.values = record.original;
            record.original.clear();
            record.state = RowState::Unmodified;
        }
    }
    reindex();
}

void RowStore::reindex() {
    visible_.clear();
    for (qsizetype i = 0; i < records_.size(); ++i) {
        if (records_.at(i).state != RowState::Deleted) {
            visible_.append(i);
        }
    }
}

} // namespace ds
