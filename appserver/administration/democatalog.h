#pragma once
// Master data of the demo: Brazilian catering branches at their airports, the airports
// flown to, and invented airline companies with the branches each one serves.
#include <QList>
#include <QString>

namespace appserver::administration::demo {

struct Base {
    QString code; // the airport's four-letter location code
    QString acronym;
    QString name;
};

struct Branch {
    QString code; // four wide, so that it is found as the operator types it
    QString name;
    QString baseCode; // the airport the branch's flights leave from
};

struct Company {
    QString code;
    QString acronym;
    QString name;
    QList<QString> branches;
};

const QList<Base>& bases();
const QList<Branch>& branches();
const QList<Company>& companies();

} // namespace appserver::administration::demo
