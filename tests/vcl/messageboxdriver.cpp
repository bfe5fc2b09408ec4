/*
 * Polls with a 10 ms timer until a message box is the active modal widget, so the call returns
 * before the box exists and the answer is given from the event loop the box runs.
 */
#include "messageboxdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

void AnswerMessageBoxWhenShown(const QString& answer, SeenMessageBox& seen) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        // Deferred, since the timer's own timeout handler is still running here and deleting the
        // timer would destroy this lambda.
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
        }
        if (answer == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == QLatin1String("close")) {
            box->close();
        } else {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                }
            }
        }
    });
    timer->start(10);
}
