#include "velmora/busyanimation.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace velmora {

namespace {

// A strip of blocks with one lit block running along it.
class RunningStrip : public QWidget {
public:
    explicit RunningStrip(QWidget* parent) : QWidget(parent) {
        setFixedSize(160, 14);
        connect(&timer_, &QTimer::timeout, this, [this] {
            lit_ = (lit_ + 1) % blocks;
            update();
        });
        // At 80 ms a step, the lit block crosses the 10 blocks in 800 ms.
        timer_.start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The fixed width of 160 gives 16 pixels a block, painted 14 wide with one pixel free on
        // each side; block 3 is filled from x = 49.
        const int w = width() / blocks;
        for (int i = 0; i < blocks; ++i) {
            painter.fillRect(i * w + 1, 1, w - 2, height() - 2,
                             i == lit_ ? QColor(0, 90, 170) : QColor(200, 210, 225));
        }
    }

private:
    static constexpr int blocks = 10;
    QTimer timer_;
    int lit_ = 0;
};

QString textFor(int kind) {
    return kind == 1 ? QStringLiteral("Processando no servidor...")
                     : QStringLiteral("Consultando o servidor...");
}

struct State {
    int depth = 0;
    QString text;
    QPointer<QWidget> overlay;
    // Counts the shows from nothing, so a late start of an earlier show does nothing.
    int shown = 0;
};

State& state() {
    static State s;
    return s;
}

QWidget* makeOverlay(QWidget* form, const QString& text) {
    // A child of the form, not a window of its own, so showing it never takes the
    // activation (and with it the focus) away from the window the operator works in.
    auto* overlay = new QWidget(form);
    overlay->setObjectName(QStringLiteral("busyAnimation"));
    overlay->setAccessibleName(text);
    overlay->setAutoFillBackground(true);
    overlay->setStyleSheet(QStringLiteral("background: #f4f6fa; border: 1px solid #7a8aa8;"));
    auto* layout = new QVBoxLayout(overlay);
    layout->addWidget(new QLabel(text, overlay));
    layout->addWidget(new RunningStrip(overlay));
    // The size must be settled before centring: a 200-pixel overlay on an 800-pixel form gets x =
    // 399 - 99 = 300.
    overlay->adjustSize();
    overlay->move(form->rect().center() - overlay->rect().center());
    overlay->raise();
    // Qt does not show a child added to a visible parent by itself.
    overlay->show();
    return overlay;
}

} // namespace

// The indicator is made once the desk serves events while it waits: a call answered before
// then (a key press's, mostly) would make, lay out and style it and take it away again
// without its ever being painted, and leave the form to repaint where it stood.
void ActiveShowAvi(QWidget* form, int kind) {
    State& s = state();
    if (s.depth++ > 0) {
        return;
    }
    s.text = textFor(kind);
    if (!form) {
        return;
    }
    const int shown = ++s.shown;
    QTimer::singleShot(0, form, [form, shown] {
        State& now = state();
        if (now.depth > 0 && now.shown == shown && !now.overlay) {
            now.overlay = makeOverlay(form, now.text);
        }
    });
}

void DeactiveShowAvi() {
    State& s = state();
    if (s.depth == 0) {
        return;
    }
    if (--s.depth == 0) {
        s.text.clear();
        delete s.overlay;
    }
}

int BusyDepth() {
    return state().depth;
}

QString BusyText() {
    return state().text;
}

} // namespace velmora
