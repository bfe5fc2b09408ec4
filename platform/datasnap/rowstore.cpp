/*
 * Keeps the records with their change state, and beside them visible_, the record positions of the
 * rows not deleted. Callers give row numbers, which go through visible_ to reach a record. Logged
 * changes mark the record and keep its first values, from which merge() makes a new baseline and
 * revert() goes back to the old one.
 */
#include "rowstore_p.h"

namespace datasnap::detail {

QList<QList<wire::Variant>> RowStore::rows() const {
    QList<QList<wire::Variant>> result;
    result.reserve(visible_.size());
    for (qsizetype index : visible_) {
        result.append(records_.at(index).values);
    }
    return result;
}

void RowStore::reset(const QList<QList<wire::Variant>>& rows) {
    records_.clear();
    records_.reserve(rows.size());
    for (const QList<wire::Variant>& values : rows) {
        records_.append(wire::PacketRow{wire::RowState::Unmodified, values, {}});
    }
    reindex();
}

void RowStore::insert(int row, const QList<wire::Variant>& values, bool logged) {
    // With records A, B (deleted) and C, row 1 is C, so inserting at row 1 lands at position 2,
    // after B. A row at or past the count goes to the end.
    const qsizetype at = row < count() ? visible_.at(row) : records_.size();
    records_.insert(
        at, wire::PacketRow{
                logged ? wire::RowState::Inserted : wire::RowState::Unmodified, values, {}});
    reindex();
}

void RowStore::update(int row, const QList<wire::Variant>& values, bool logged) {
    wire::PacketRow& record = records_[visible_.at(row)];
    // Only the first logged change saves the original; later ones must not overwrite it. An
    // inserted row stays Inserted, having no earlier values to keep.
    if (logged && record.state == wire::RowState::Unmodified) {
        record.state = wire::RowState::Modified;
        record.original = record.values;
    }
    record.values = values;
}

void RowStore::remove(int row, bool logged) {
    const qsizetype at = visible_.at(row);
    wire::PacketRow& record = records_[at];
    // A row inserted and then removed leaves no entry in the log.
    if (!logged || record.state == wire::RowState::Inserted) {
        records_.removeAt(at);
    } else {
        // A modified row already holds its original, which must outlive the deletion.
        if (record.state == wire::RowState::Unmodified) {
            record.original = record.values;
        }
        record.state = wire::RowState::Deleted;
    }
    reindex();
}

int RowStore::changeCount() const {
    int changed = 0;
    for (const wire::PacketRow& record : records_) {
        changed += record.state != wire::RowState::Unmodified ? 1 : 0;
    }
    return changed;
}

// Changes come in record order, not in the order they were made.
QList<wire::PacketRow> RowStore::changes() const {
    QList<wire::PacketRow> result;
    for (const wire::PacketRow& record : records_) {
        if (record.state != wire::RowState::Unmodified) {
            result.append(record);
        }
    }
    return result;
}

void RowStore::merge() {
    records_.removeIf(
        [](const wire::PacketRow& record) { return record.state == wire::RowState::Deleted; });
    for (wire::PacketRow& record : records_) {
        record.state = wire::RowState::Unmodified;
        record.original.clear();
    }
    reindex();
}

void RowStore::revert() {
    // Inserted rows go first: they have no original, and the loop below would empty their values.
    records_.removeIf(
        [](const wire::PacketRow& record) { return record.state == wire::RowState::Inserted; });
    for (wire::PacketRow& record : records_) {
        if (record.state != wire::RowState::Unmodified) {
            record.values = record.original;
            record.original.clear();
            record.state = wire::RowState::Unmodified;
        }
    }
    reindex();
}

// Must follow any change to the records' positions or to which are deleted, or row numbers would
// reach the wrong record.
void RowStore::reindex() {
    visible_.clear();
    for (qsizetype i = 0; i < records_.size(); ++i) {
        if (records_.at(i).state != wire::RowState::Deleted) {
            visible_.append(i);
        }
    }
}

} // namespace datasnap::detail
