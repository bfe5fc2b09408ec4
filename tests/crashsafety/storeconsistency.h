#pragma once
// What must hold in the server's database whatever moment the server died at: the
// engine's own integrity check (SQLite), no programme half cancelled, no class without its
// flight, each deletion of a programme's flights applied wholly or not at all, every
// change a desk was told had succeeded still there, and each change with exactly its audit
// records: one per cancellation, one per deleted flight. Each fault found is one line of text.
#include "crashworkload.h"

#include <QSqlDatabase>
#include <QStringList>

QStringList consistencyFaults(QSqlDatabase& db, const QList<Job>& jobs);

// Whether the job's change is in the database: the programme cancelled, or its flights
// gone.
bool changeApplied(QSqlDatabase& db, const Job& job);
