/*
 * Runs the closed, browse, edit and insert states over rows held in a store. An edit or insert
 * works on a buffer, which posting writes to the store and cancelling drops; the current row is
 * read from the buffer while one is pending. Cursor moves post pending work first, then set the
 * row and both end flags together. Replacing the whole content goes through one reset helper that
 * brackets the change with signals, while inserting and deleting a row emit their own pairs.
 * Callbacks run after the store and cursor are updated, so one that throws does not undo the
 * change.
 */
#include "datasnap/dataset.h"

#include "rowstore_p.h"

namespace datasnap {

TDataSet::TDataSet(QObject* parent)
    : QObject(parent), store_(std::make_unique<detail::RowStore>()) {}

// The set owns its fields. The destructor is defined here because destroying the store needs its
// full type, which the header only declares.
TDataSet::~TDataSet() {
    qDeleteAll(fieldList_);
}

void TDataSet::fail(const QString& message) const {
    if (objectName().isEmpty()) {
        throw wire::Error(message);
    }
    throw wire::Error(QStringLiteral("%1: %2").arg(objectName(), message));
}

void TDataSet::requireActive() const {
    if (!Active()) {
        fail(QStringLiteral("operação não permitida com o conjunto de dados fechado."));
    }
}

void TDataSet::requireEditing() const {
    if (state_ != State::Edit && state_ != State::Insert) {
        fail(QStringLiteral("o conjunto de dados não está em edição nem em inclusão."));
    }
}

void TDataSet::DeclareFields(const QList<FieldDef>& fields) {
    if (Active()) {
        fail(QStringLiteral("os campos só podem ser declarados com o conjunto de dados fechado."));
    }
    // The old fields are deleted between the two signals, so a listener can still use them in the
    // first and must have let go of them by the second.
    resetTo(
        [this, &fields] {
            qDeleteAll(fieldList_);
            fieldList_.clear();
            for (const FieldDef& def : fields) {
                fieldList_.append(new TField(this, static_cast<int>(fieldList_.size()), def));
            }
        },
        true);
}

TField* TDataSet::FindField(const QString& name) const {
    for (TField* field : fieldList_) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field;
        }
    }
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* field = FindField(name);
    if (field == nullptr) {
        fail(QStringLiteral("campo '%1' não encontrado.").arg(name));
    }
    return field;
}

void TDataSet::Close() {
    if (!Active()) {
        return;
    }
    resetTo([this] {
        store_->clear();
        state_ = State::Inactive;
        row_ = -1;
    });
}

bool TDataSet::IsEmpty() const {
    return RecordCount() == 0;
}

int TDataSet::RecordCount() const {
    return Active() ? store_->count() : 0;
}

int TDataSet::CurrentRow() const {
    return Active() ? row_ : -1;
}

void TDataSet::runAfterScroll() {
    if (AfterScroll) {
        AfterScroll(this);
    }
}

void TDataSet::scrollTo(int row, bool bof, bool eof) {
    // The signal goes out only when the row changes, after the flags are set. After-scroll is left
    // to the callers, since some run it when only a flag has changed.
    const bool moved = row != row_;
    row_ = row;
    bof_ = bof;
    eof_ = eof;
    if (moved) {
        Q_EMIT CursorMoved(row);
    }
}

void TDataSet::checkBrowseMode() {
    requireActive();
    if (state_ != State::Browse) {
        // This can throw, for example on an empty required field; the move is then abandoned and
        // the edit stays pending.
        Post();
    }
}

void TDataSet::First() {
    checkBrowseMode();
    const bool empty = store_->count() == 0;
    scrollTo(empty ? -1 : 0, true, empty);
    runAfterScroll();
}

void TDataSet::Last() {
    checkBrowseMode();
    const bool empty = store_->count() == 0;
    // On an empty set this gives -1, the value for no row, with both flags set.
    scrollTo(store_->count() - 1, empty, true);
    runAfterScroll();
}

void TDataSet::Next() {
    checkBrowseMode();
    if (eof_) {
        return;
    }
    // With 3 rows, Next from row 1 goes to row 2 with the end flag off, the following call stays
    // on 2 and turns it on, and a further one returns above.
    const bool atEnd = row_ + 1 >= store_->count();
    scrollTo(atEnd ? row_ : row_ + 1, false, atEnd);
    runAfterScroll();
}

void TDataSet::Prior() {
    checkBrowseMode();
    if (bof_) {
        return;
    }
    const bool atStart = row_ <= 0;
    scrollTo(atStart ? row_ : row_ - 1, atStart, false);
    runAfterScroll();
}

void TDataSet::MoveTo(int row) {
    checkBrowseMode();
    if (row < 0 || row >= store_->count()) {
        fail(QStringLiteral("linha %1 fora do intervalo.").arg(row));
    }
    if (row == row_) {
        return;
    }
    scrollTo(row, false, false);
    runAfterScroll();
}

void TDataSet::Append() {
    checkBrowseMode();
    // Nothing reaches the store yet: the new row's place is one past the last row, and the old row
    // is kept for Cancel.
    rowBeforeInsert_ = row_;
    buffer_ = QList<wire::Variant>(fieldList_.size());
    row_ = store_->count();
    state_ = State::Insert;
}

void TDataSet::Insert() {
    checkBrowseMode();
    rowBeforeInsert_ = row_;
    buffer_ = QList<wire::Variant>(fieldList_.size());
    // Without a current row the new one takes place 0; otherwise it takes the current row's place.
    row_ = qMax(row_, 0);
    state_ = State::Insert;
}

void TDataSet::Edit() {
    requireActive();
    if (state_ != State::Browse) {
        return;
    }
    if (row_ < 0) {
        fail(QStringLiteral("não há registro para alterar."));
    }
    buffer_ = store_->values(row_);
    state_ = State::Edit;
}

void TDataSet::Post() {
    requireEditing();
    for (const TField* field : fieldList_) {
        // Checked before anything changes, so a failure leaves the state and the buffer as they
        // were.
        if (field->Required() && buffer_.at(field->Index()).isNull()) {
            fail(QStringLiteral("o campo '%1' deve ter um valor.").arg(field->FieldName()));
        }
    }
    const bool inserting = state_ == State::Insert;
    // The values are copied out because the buffer is emptied and the state set to browse before
    // the store changes; once the row is in, reads go to the store.
    const QList<wire::Variant> values = buffer_;
    state_ = State::Browse;
    buffer_.clear();
    if (inserting) {
        Q_EMIT RowAboutToBeInserted(row_);
        store_->insert(row_, values, LogsChanges());
        bof_ = eof_ = false;
        Q_EMIT RowInserted(row_);
        // Starting an insert moved the row without a signal, so listeners learn of the new place
        // here.
        Q_EMIT CursorMoved(row_);
    } else {
        store_->update(row_, values, LogsChanges());
        Q_EMIT RowsChanged(row_, row_);
    }
    if (AfterPost) {
        AfterPost(this);
    }
}

void TDataSet::Cancel() {
    if (state_ == State::Insert) {
        row_ = rowBeforeInsert_;
    }
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        buffer_.clear();
    }
}

void TDataSet::Delete() {
    requireActive();
    // A row being inserted is not in the store, so deleting it is only a cancel, with no row
    // signals or callbacks.
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (row_ < 0) {
        fail(QStringLiteral("não há registro para excluir."));
    }
    const int removed = row_;
    Q_EMIT RowAboutToBeRemoved(removed);
    store_->remove(removed, LogsChanges());
    Q_EMIT RowRemoved(removed);
    const bool empty = store_->count() == 0;
    // The next row slides into the freed place, and deleting the last row steps back: of 3 rows,
    // removing row 2 gives min(2, 1) = 1. Removing the only row gives -1.
    row_ = qMin(removed, store_->count() - 1);
    bof_ = eof_ = empty;
    Q_EMIT CursorMoved(row_);
    if (AfterDelete) {
        AfterDelete(this);
    }
    // Asked again instead of using the earlier result, because the callback may have closed,
    // emptied or filled the set.
    if (!IsEmpty()) {
        runAfterScroll();
    }
}

void TDataSet::EmptyDataSet() {
    requireActive();
    resetTo([this] {
        store_->clear();
        state_ = State::Browse;
        row_ = -1;
    });
}

void TDataSet::SetRows(const QList<QList<wire::Variant>>& rows) {
    // All widths are checked before the reset, so one bad row leaves the old content in place.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).size() != fieldList_.size()) {
            fail(QStringLiteral("a linha %1 tem %2 valores para %3 campos.")
                     .arg(i + 1)
                     .arg(rows.at(i).size())
                     .arg(fieldList_.size()));
        }
    }
    ReplaceRows(rows);
}

void TDataSet::ReplaceRows(const QList<QList<wire::Variant>>& rows) {
    resetTo([this, &rows] {
        store_->reset(rows);
        state_ = State::Browse;
        row_ = rows.isEmpty() ? -1 : 0;
    });
    // The reset clears both flags when there is a row, but a fresh load stands at the beginning.
    bof_ = true;
    if (!rows.isEmpty()) {
        runAfterScroll();
    }
}

void TDataSet::RevertRows() {
    resetTo([this] {
        store_->revert();
        state_ = State::Browse;
        // Keeps the index within the reverted rows: row 4 of 3 rows becomes 2, no row becomes 0,
        // and an empty result gives -1.
        row_ = qMin(qMax(row_, 0), store_->count() - 1);
    });
}

// The change runs between the two reset signals; it sets the rows, the state and the row.
void TDataSet::resetTo(const std::function<void()>& change, bool fieldsChange) {
    Q_EMIT ContentAboutToReset(fieldsChange);
    buffer_.clear();
    change();
    // Derived from the row the change has just set, so the change must leave it at -1 when there
    // are no rows.
    bof_ = eof_ = row_ < 0;
    Q_EMIT ContentReset(fieldsChange);
}

wire::Variant TDataSet::ValueAt(int row, int fieldIndex) const {
    if (row < 0 || row >= RecordCount() || fieldIndex < 0 || fieldIndex >= fieldList_.size()) {
        fail(QStringLiteral("valor fora do intervalo: linha %1, campo %2.")
                 .arg(row)
                 .arg(fieldIndex));
    }
    // Reads the store even for the row being edited, so a pending value shows here only after it
    // is posted.
    return store_->values(row).at(fieldIndex);
}

wire::Variant TDataSet::currentValue(int fieldIndex) const {
    if (state_ == State::Edit || state_ == State::Insert) {
        return buffer_.at(fieldIndex);
    }
    return row_ >= 0 ? store_->values(row_).at(fieldIndex) : wire::Variant();
}

void TDataSet::setBufferValue(int fieldIndex, const wire::Variant& value) {
    // The buffer has entries only during an edit or insert, so the caller must make sure of that
    // state.
    buffer_[fieldIndex] = value;
}

} // namespace datasnap
