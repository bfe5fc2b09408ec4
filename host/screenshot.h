#pragma once
// For --screenshot: a PNG of the main window once the screen has settled, with the dialog
// that is open over it, if any (server down, access refused); then the host leaves,
// closing whatever dialog is open. Settled means a dialog shown for half a second, or the
// screen open for a second with none.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace host {

class ScreenshotTaker : public QObject {
public:
    ScreenshotTaker(QWidget& window, const QString& file);

    // The screen asked for is open (or none was asked for).
    void screenOpened();

private:
    void poll();
    bool settled(QWidget* modal);
    void save() const;

    QWidget& window_;
    QString file_;
    QTimer timer_;
    QPointer<QWidget> modal_;
    QElapsedTimer modalShown_;
    QElapsedTimer opened_;
    bool taken_ = false;
};

} // namespace host
