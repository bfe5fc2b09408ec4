#pragma once
// Date-times as the tables keep them: wall-clock text "yyyy-MM-dd HH:mm:ss" in the branch's
// local time. Text keeps SQLite and PostgreSQL alike and free of time-zone conversions,
// and sorts in time order.
#include <QDateTime>
#include <QString>

namespace appserver::storage {

QString toStored(const QDateTime& value);

// The wall clock in UTC, which no server's zone can shift or refuse (a time its clocks
// skip); an invalid QDateTime when the text is not in the stored form.
QDateTime fromStored(const QString& text);

} // namespace appserver::storage
