/*
 * Polls every 100 ms until a modal dialog or the opened screen has stood long enough, saves one
 * composed picture, then dismisses the dialog and quits.
 */
#include "host/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace host {

namespace {

constexpr int kPollMs = 100;
constexpr int kDialogSettleMs = 500;
constexpr int kScreenSettleMs = 1000;

} // namespace

ScreenshotTaker::ScreenshotTaker(QWidget& window, const QString& file)
    : QObject(&window), window_(window), file_(file) {
    // A timer, not a wait: it also fires inside a dialog's own event loop.
    connect(&timer_, &QTimer::timeout, this, &ScreenshotTaker::poll);
    timer_.start(kPollMs);
}

void ScreenshotTaker::screenOpened() {
    opened_.start();
}

// The timer keeps running after the picture is taken, so later ticks skip the wait and dismiss
// whichever modal is then active, one per tick.
void ScreenshotTaker::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!taken_) {
        if (!settled(modal)) {
            return;
        }
        save();
        taken_ = true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else if (modal) {
        modal->close();
    }
    QApplication::quit();
}

bool ScreenshotTaker::settled(QWidget* modal) {
    // A change of modal restarts its clock: a dialog first seen at 300 ms is settled at about 800
    // ms.
    if (modal != modal_) {
        modal_ = modal;
        modalShown_.start();
    }
    // Without a dialog nothing settles until screenOpened() has started the clock; a dialog shown
    // during the opening can settle earlier.
    return modal ? modalShown_.elapsed() >= kDialogSettleMs
                 : opened_.isValid() && opened_.elapsed() >= kScreenSettleMs;
}

// The window, and every other visible window painted over it where it stands.
void ScreenshotTaker::save() const {
    QPixmap picture = window_.grab();
    QPainter painter(&picture);
    // Subtracting the origin turns screen positions into picture positions: with the window at
    // (100, 50), a dialog at (300, 250) is drawn at (200, 200).
    const QPoint origin = window_.mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &window_ && top->isVisible()) {
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        }
    }
    painter.end();
    picture.save(file_);
}

} // namespace host
