#pragma once
// A client data set: a data set filled whole from data packets, which logs every post and
// delete so the changes can be sent back as a delta, accepted (merged) or cancelled.
// The log holds each changed row once: an edited inserted row stays an insert, a row
// inserted and deleted again leaves nothing, a row edited twice is one modification.
#include "datasnap/dataset.h"
#include "datasnap/export.h"
#include "wire/variant.h"

namespace datasnap {

class DS_EXPORT TClientDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* parent = nullptr);

    // Every declared field must be in the packet with a compatible type (a float field
    // also takes integers), or wire::Error naming the field and the set stays exactly as it
    // was. Otherwise the content is replaced, the log emptied, the set opened on its first
    // row and after-scroll run when there is a row (its exception passes out).
    // Undeclared packet fields are ignored.
    void SetData(const wire::Variant& packet);
    // The current rows as a packet of the declared fields (not a delta).
    wire::Variant Data() const;

    // Rows changed since the last load, merge or cancel.
    int ChangeCount() const;
    // A delta packet of those rows, with states and original values.
    wire::Variant Delta() const;
    // The rows stay as they are and become the new baseline; no row events.
    void MergeChangeLog();
    // The rows return to the last load or merge; the log becomes empty.
    void CancelUpdates();

    void SetLogChanges(bool on) { logChanges_ = on; }

protected:
    bool LogsChanges() const override { return logChanges_; }

private:
    bool logChanges_ = true;
};

} // namespace datasnap
