#pragma once
// The rows of a data set with their change state (internal to the library). A deleted row
// stays in place, hidden, until the log is merged, so cancelling puts it back where it was.
#include "wire/datapacket.h"

#include <QList>

namespace datasnap::detail {

class RowStore {
public:
    int count() const { return static_cast<int>(visible_.size()); }
    const QList<wire::Variant>& values(int row) const {
        return records_.at(visible_.at(row)).values;
    }
    QList<QList<wire::Variant>> rows() const;

    // A new baseline with an empty log.
    void reset(const QList<QList<wire::Variant>>& rows);
    void clear() { reset({}); }

    // `logged` false applies the change without a trace in the log.
    void insert(int row, const QList<wire::Variant>& values, bool logged);
    void update(int row, const QList<wire::Variant>& values, bool logged);
    void remove(int row, bool logged);

    int changeCount() const;
    QList<wire::PacketRow> changes() const;
    void merge();
    void revert();

private:
    void reindex();

    QList<wire::PacketRow> records_;
    QList<qsizetype> visible_;
};

} // namespace datasnap::detail
