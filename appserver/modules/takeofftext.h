#pragma once
// Reads a take-off date-time as a desk writes it: its short date format, then a blank and
// its long time format, the time left out at exactly midnight. The formats are the ones
// the desk announced when it connected (Qt date-time format texts). A take-off is a wall
// clock at the station: the text is read as written, in no zone. The reader is made once
// per connection: fixed-width numeric formats (the usual ones) are compiled then and read
// by hand, since Qt's format parser cost more than the query a take-off is for; any text
// neither compiled form takes goes to Qt's parser, which has the last word.
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace appserver::modules {

struct DeskFormats {
    QString shortDate;
    QString longTime;
};

// The take-offs a desk's text stands for: every whole second from first to last, wall
// clocks in UTC. A long time with seconds names one second; one without them shows the
// minute, so its text stands for the minute's 60 seconds; the date alone is exactly
// midnight.
struct TakeOffSpan {
    QDateTime first;
    QDateTime last;
};

class TakeOffReader {
public:
    explicit TakeOffReader(DeskFormats formats);

    // Nothing when the text fits neither form. A two-digit year is taken as 2000-2099,
    // since the flights are all in this century.
    std::optional<TakeOffSpan> read(const QString& text) const;

    // A format as fixed-width digit fields and literal characters.
    struct Piece {
        char field = 0; // 'd', 'M', 'y' (4 digits), 'Y' (2 digits), 'H', 'm', 's'; 0: literal
        QChar literal;
    };
    using Compiled = std::optional<QList<Piece>>;

private:
    TakeOffSpan spanFrom(const QDateTime& shown) const;
    // Qt's parser on the desk's formats.
    QDateTime readDate(const QString& text) const;
    QDateTime readDateAndTime(const QString& text) const;

    DeskFormats formats_;
    QString fullFormat_;
    Compiled date_;
    Compiled full_;
    int shownSeconds_; // how many seconds one text of the long time format covers
};

} // namespace appserver::modules
