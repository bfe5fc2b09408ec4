#pragma once
// A data set: declared fields over rows in memory, a cursor with its end flags and events,
// and the edit / insert / post / cancel / delete cycle. Query components fill it with
// SetRows; a client data set (clientdataset.h) fills it from packets and logs changes.
// Models and grids follow it through the signals; screen code hooks the callbacks, which
// may throw: their exceptions pass to the caller of the operation that ran them.
#include "datasnap/export.h"
#include "datasnap/field.h"
#include "wire/variant.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace datasnap {

namespace detail {
class RowStore;
}

class DS_EXPORT TDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // The fields declared on the form, in order; only while the set is closed.
    void DeclareFields(const QList<FieldDef>& fields);
    // wire::Error naming the field when unknown. Names compare case-insensitively.
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const; // nullptr when unknown
    const QList<TField*>& Fields() const { return fieldList_; }

    State GetState() const { return state_; }
    bool Active() const { return state_ != State::Inactive; }
    // Discards the content and the change log.
    void Close();
    bool IsEmpty() const; // true when closed
    int RecordCount() const;
    int CurrentRow() const; // -1 when there is none; while inserting, the new row's place

    // First and Last always raise after-scroll; Next on the last row (Prior on the first)
    // raises it once more, setting Eof (Bof), and then no more. Moving posts a pending edit.
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveTo(int row); // after-scroll when the row changes
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    void Append();
    void Insert(); // before the current row
    void Edit();
    void Post(); // then AfterPost
    void Cancel();
    void Delete(); // then AfterDelete, then after-scroll when a row is left

    // Removes every row at once: no row events, nothing logged, the log discarded; the set
    // stays open.
    void EmptyDataSet();
    // Replaces the content with rows in declared-field order and opens the set on the first
    // row (after-scroll when there is one). Nothing is logged.
    void SetRows(const QList<QList<wire::Variant>>& rows);
    wire::Variant ValueAt(int row, int fieldIndex) const;

    std::function<void(TDataSet*)> AfterScroll, AfterPost, AfterDelete;

Q_SIGNALS:
    // Each change comes in two steps, before and after, so models can announce it to views
    // while the old content is still there. A reset replaces the rows (loaded, emptied,
    // reverted or closed) and, when `fieldsChange`, the declared fields too.
    void ContentAboutToReset(bool fieldsChange);
    void ContentReset(bool fieldsChange);
    void RowAboutToBeInserted(int row);
    void RowInserted(int row);
    void RowAboutToBeRemoved(int row);
    void RowRemoved(int row);
    void RowsChanged(int first, int last);
    void CursorMoved(int row);

protected:
    // Whether posts and deletes go to the change log; plain data sets keep none.
    virtual bool LogsChanges() const { return false; }
    detail::RowStore& Store() { return *store_; }
    const detail::RowStore& Store() const { return *store_; }
    // New content with an empty log: opens on the first row, after-scroll when there is one.
    void ReplaceRows(const QList<QList<wire::Variant>>& rows);
    // Back to the last load or merge: the cursor stays on its index where it can.
    void RevertRows();

private:
    friend class TField;
    wire::Variant currentValue(int fieldIndex) const;
    void setBufferValue(int fieldIndex, const wire::Variant& value);
    void requireActive() const;
    void requireEditing() const;
    [[noreturn]] void fail(const QString& message) const;
    void checkBrowseMode();
    void scrollTo(int row, bool bof, bool eof);
    void runAfterScroll();
    void resetTo(const std::function<void()>& change, bool fieldsChange = false);

    QList<TField*> fieldList_;
    std::unique_ptr<detail::RowStore> store_;
    State state_ = State::Inactive;
    int row_ = -1;
    int rowBeforeInsert_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    QList<wire::Variant> buffer_;
};

} // namespace datasnap
