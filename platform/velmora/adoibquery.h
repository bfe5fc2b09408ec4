#pragma once
// A read-only query on the desk's local database. It runs its statement with bound
// parameters only (a value never becomes SQL text), fills its inner data set `Query` with
// the declared fields and offers the usual close / set parameters / open / read cycle.
// Column names match declared fields case-insensitively, since some databases fold them.
#include "datasnap/dataset.h"

#include <QObject>
#include <QStringList>

#include <map>

namespace velmora {

// Field declarations as the query's field components would give them.
datasnap::FieldDef TADOIBStringField(const QString& name, int size, const QString& displayLabel,
                                     bool visible = true, int displayWidth = 0,
                                     const QString& editMask = {}, bool required = false);
datasnap::FieldDef TADOIBDateField(const QString& name, const QString& displayLabel);

class TParam {
public:
    void SetAsString(const QString& value) { value_ = value; }
    void SetAsVariant(const wire::Variant& value) { value_ = value; }
    const wire::Variant& Value() const { return value_; }

private:
    wire::Variant value_;
};

class TADOIBQuery : public QObject {
public:
    TADOIBQuery(QObject* owner, const QString& name);

    QStringList SQL;

    // The Qt SQL connection to run on (a name the host registered).
    void SetConnection(const QString& connectionName) { connection_ = connectionName; }
    void DeclareFields(const QList<datasnap::FieldDef>& fields);

    // Parameters are the ":NAME" placeholders of the statement.
    TParam& ParamByName(const QString& name);

    void Open();
    void Close();
    bool Active() const { return query_->Active(); }
    bool IsEmpty() const { return query_->IsEmpty(); }
    datasnap::TField* FieldByName(const QString& name) const { return query_->FieldByName(name); }
    datasnap::TDataSet* Query() const { return query_; }

private:
    QString statement() const;

    QString connection_;
    datasnap::TDataSet* query_;
    std::map<QString, TParam> params_;
};

} // namespace velmora
