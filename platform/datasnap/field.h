#pragma once
// A data set's field: its declaration as the form gives it, and the component that reads
// and writes that column of the set's current row.
#include "datasnap/export.h"
#include "wire/datapacket.h"
#include "wire/variant.h"

#include <QDateTime>
#include <QString>

namespace datasnap {

class TDataSet;

struct FieldDef {
    QString name;
    wire::FieldType type = wire::FieldType::String;
    int size = 0;
    QString displayLabel{};
    bool visible = true;
    int displayWidth = 0;
    QString editMask{};
    bool required = false;
};

class DS_EXPORT TField {
public:
    TField(TDataSet* set, int index, FieldDef def);

    QString FieldName() const { return def_.name; }
    wire::FieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    // Falls back to the field name when no label is declared.
    QString DisplayLabel() const;
    bool Visible() const { return def_.visible; }
    int DisplayWidth() const { return def_.displayWidth; }
    QString EditMask() const { return def_.editMask; }
    bool Required() const { return def_.required; }
    int Index() const { return index_; }

    // The current row's value (the edit buffer while editing); null when there is no row.
    wire::Variant Value() const;
    QString AsString() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;

    // In the set's edit or insert state only, else wire::Error. Text is read with the
    // current format settings; a value of an incompatible type is a wire::Error naming
    // the field.
    void SetValue(const wire::Variant& value);
    void SetAsString(const QString& text);
    void SetAsFloat(double value);

private:
    TDataSet* set_;
    int index_;
    FieldDef def_;
};

} // namespace datasnap
