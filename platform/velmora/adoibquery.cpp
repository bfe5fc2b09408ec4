/*
 * Runs a local SQL query and loads its whole result into the inner data set. ParamByName hands out
 * parameters only for placeholders found in the current SQL text, so SQL is set first; Open then
 * binds them, matches result columns to the declared fields, converts each value to its field's
 * type and passes the rows on. A database failure, a missing column or an unknown parameter is
 * thrown as vcl::Exception with the query's name in the text.
 */
#include "velmora/adoibquery.h"

#include "vcl/exceptions.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora {

datasnap::FieldDef TADOIBStringField(const QString& name, int size, const QString& displayLabel,
                                     bool visible, int displayWidth, const QString& editMask,
                                     bool required) {
    datasnap::FieldDef def;
    def.name = name;
    def.type = wire::FieldType::String;
    def.size = size;
    def.displayLabel = displayLabel;
    def.visible = visible;
    def.displayWidth = displayWidth;
    def.editMask = editMask;
    def.required = required;
    return def;
}

datasnap::FieldDef TADOIBDateField(const QString& name, const QString& displayLabel) {
    datasnap::FieldDef def;
    def.name = name;
    def.type = wire::FieldType::DateTime;
    def.displayLabel = displayLabel;
    return def;
}

TADOIBQuery::TADOIBQuery(QObject* owner, const QString& name)
    : QObject(owner), query_(new datasnap::TDataSet(this)) {
    setObjectName(name);
    query_->setObjectName(name + QStringLiteral(".Query"));
}

void TADOIBQuery::DeclareFields(const QList<datasnap::FieldDef>& fields) {
    query_->DeclareFields(fields);
}

// The match is case-sensitive and leaves out the colon: for ":COD" the name is "COD". The entry is
// created on first use and keeps its value across Close and Open; the returned reference stays
// valid because std::map does not move its nodes.
TParam& TADOIBQuery::ParamByName(const QString& name) {
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (const auto& match : placeholder.globalMatch(statement())) {
        if (match.captured(1) == name) {
            return params_[name];
        }
    }
    throw vcl::Exception(
        QStringLiteral("Parâmetro '%1' não existe na consulta %2.").arg(name, objectName()));
}

QString TADOIBQuery::statement() const {
    return SQL.join(QLatin1Char('\n'));
}

namespace {

wire::Variant toVariant(const QVariant& value, wire::FieldType type) {
    // SQL NULL becomes a default variant here, rather than the 0, false or empty text the
    // conversions below would make of it.
    if (value.isNull()) {
        return {};
    }
    switch (type) {
    case wire::FieldType::DateTime:
        return wire::Variant(value.toDateTime());
    case wire::FieldType::Float:
        return wire::Variant(value.toDouble());
    case wire::FieldType::Integer:
        return wire::Variant(value.toLongLong());
    case wire::FieldType::Boolean:
        return wire::Variant(value.toBool());
    default:
        return wire::Variant(value.toString());
    }
}

QVariant toQt(const wire::Variant& value) {
    // A null is bound as a QVariant typed as string but holding no value; other values are bound
    // as their text, whatever their type.
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString());
}

[[noreturn]] void failLocally(const QString& query, const QSqlError& error) {
    throw vcl::Exception(
        QStringLiteral("Erro no banco de dados local (%1): %2").arg(query, error.text()));
}

} // namespace

void TADOIBQuery::Open() {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery sql(db);
    sql.setForwardOnly(true);
    if (!db.isOpen()) {
        failLocally(objectName(), db.lastError());
    }
    if (!sql.prepare(statement())) {
        failLocally(objectName(), sql.lastError());
    }
    for (const auto& [name, param] : params_) {
        sql.bindValue(QLatin1Char(':') + name, toQt(param.Value()));
    }
    if (!sql.exec()) {
        failLocally(objectName(), sql.lastError());
    }
    // Columns are resolved once, before the rows are read: columns[i] is the result position of
    // field i. Result columns that no field declares are ignored.
    const QList<datasnap::TField*>& fields = query_->Fields();
    QList<int> columns;
    for (const datasnap::TField* field : fields) {
        int column = -1;
        const QSqlRecord record = sql.record();
        for (int i = 0; i < record.count(); ++i) {
            if (record.fieldName(i).compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                column = i;
            }
        }
        if (column < 0) {
            throw vcl::Exception(QStringLiteral("Campo '%1' ausente no resultado da consulta %2.")
                                     .arg(field->FieldName(), objectName()));
        }
        columns.append(column);
    }
    QList<QList<wire::Variant>> rows;
    while (sql.next()) {
        QList<wire::Variant> row;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            row.append(toVariant(sql.value(columns[i]), fields[i]->DataType()));
        }
        rows.append(row);
    }
    // Reached only when everything above succeeded, so an Open that throws earlier leaves the data
    // set's rows as they were.
    query_->SetRows(rows);
}

void TADOIBQuery::Close() {
    query_->Close();
}

} // namespace velmora
