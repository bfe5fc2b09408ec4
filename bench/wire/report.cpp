/*
 * Writes each figure as one line of six columns and flushes it at once. The placement suffix is
 * joined to the label, so it is part of the case name that readers of the output see.
 */
#include "report.h"

#include "placement.h"

#include <QTextStream>

namespace bench {

void reportRatio(const QString& bench, const QString& label, const QString& metric, double measured,
                 double baseline) {
    // Measured 150 against 200 prints 150.0, 200.0 and 0.75; a baseline of zero or less prints the
    // ratio 0.00 instead of dividing.
    QTextStream(stdout) << bench << '\t' << label + placementSuffix() << '\t' << metric << '\t'
                        << QString::number(measured, 'f', 1) << '\t'
                        << QString::number(baseline, 'f', 1) << '\t'
                        << QString::number(baseline > 0 ? measured / baseline : 0, 'f', 2)
                        << Qt::endl;
}

void reportValue(const QString& bench, const QString& label, const QString& metric, double value) {
    QTextStream(stdout) << bench << '\t' << label + placementSuffix() << '\t' << metric << '\t'
                        << QString::number(value, 'f', 1) << "\t-\t-" << Qt::endl;
}

} // namespace bench
