/*
 * Reads and writes one column of a data set's current row. A field holds no value itself: reads
 * ask the set by the field's index, and writes go to the set's buffer once the set confirms it is
 * being edited. Text takes one step more, parsed by the declared type before it joins the path of
 * the other values, where FitValue fits it to that type.
 */
#include "datasnap/field.h"

#include "datasnap/dataset.h"
#include "datasnap/formats.h"
#include "wire/fieldvalue.h"

namespace datasnap {

namespace {

[[noreturn]] void refuseText(const QString& text, const QString& fieldName, wire::FieldType type) {
    throw wire::Error(QStringLiteral("'%1' não é um valor %2 válido para o campo '%3'.")
                          .arg(text, wire::FieldTypeName(type), fieldName));
}

// Reads text the way FormatValue writes it; an empty text clears a non-text field.
wire::Variant parseText(const QString& text, wire::FieldType type, const QString& fieldName) {
    const FormatSettings& settings = FormatSettings::Current();
    const QString trimmed = text.trimmed();
    // Blanks alone clear an Integer field, but in a String field they are kept as typed.
    if (type != wire::FieldType::String && trimmed.isEmpty()) {
        return {};
    }
    bool ok = false;
    switch (type) {
    case wire::FieldType::String:
        return text;
    case wire::FieldType::Integer: {
        const qint64 value = trimmed.toLongLong(&ok);
        if (ok) {
            return value;
        }
        break;
    }
    case wire::FieldType::Float: {
        QString number = trimmed;
        // With a comma as separator a point is refused, not guessed at: "1,5" gives 1.5, while
        // "1.234" could mean a thousand or a fraction and is an error.
        if (settings.decimalSeparator == QLatin1Char('.') || !number.contains(QLatin1Char('.'))) {
            const double value =
                number.replace(settings.decimalSeparator, QLatin1Char('.')).toDouble(&ok);
            if (ok) {
                return value;
            }
        }
        break;
    }
    case wire::FieldType::DateTime: {
        // A wall clock, read in UTC: a time the workstation's zone skips is a time too.
        QDateTime value = QDateTime::fromString(trimmed + QStringLiteral(" UTC"),
                                                settings.shortDateFormat + QLatin1Char(' ') +
                                                    settings.longTimeFormat + QStringLiteral(" t"));
        if (!value.isValid()) {
            // FormatValue leaves out a midnight time, so a date alone must read back as that day's
            // midnight.
            value = QDate::fromString(trimmed, settings.shortDateFormat).startOfDay(Qt::UTC);
        }
        if (value.isValid()) {
            return value;
        }
        break;
    }
    case wire::FieldType::Boolean:
        for (const bool value : {true, false}) {
            if (trimmed.compare(wire::Variant(value).toString(), Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        break;
    case wire::FieldType::Bytes: {
        const auto decoded = QByteArray::fromHex(trimmed.toLatin1());
        // fromHex skips characters that are not hex digits and pads an odd count, so only text
        // that survives the round trip is accepted: "4x1" decodes to 41 and "abc" to 0abc, and
        // both are refused.
        if (QString::fromLatin1(decoded.toHex()) == trimmed.toLower()) {
            return wire::Variant::Bytes(decoded);
        }
        break;
    }
    }
    refuseText(text, fieldName, type);
}

} // namespace

TField::TField(TDataSet* set, int index, FieldDef def)
    : set_(set), index_(index), def_(std::move(def)) {}

QString TField::DisplayLabel() const {
    return def_.displayLabel.isEmpty() ? def_.name : def_.displayLabel;
}

wire::Variant TField::Value() const {
    return set_->currentValue(index_);
}
QString TField::AsString() const {
    return FormatValue(Value());
}
double TField::AsFloat() const {
    return Value().toFloat();
}
QDateTime TField::AsDateTime() const {
    return Value().toDateTime();
}

// FitValue runs before setBufferValue, so a value it refuses leaves the buffer untouched.
void TField::SetValue(const wire::Variant& value) {
    set_->requireEditing();
    set_->setBufferValue(index_, wire::FitValue(value, def_.type, def_.name));
}

void TField::SetAsString(const QString& text) {
    // Checked before parsing too, so that outside editing the error is about the set's state even
    // when the text is also invalid.
    set_->requireEditing();
    SetValue(parseText(text, def_.type, def_.name));
}
void TField::SetAsFloat(double value) {
    SetValue(value);
}
} // namespace datasnap
