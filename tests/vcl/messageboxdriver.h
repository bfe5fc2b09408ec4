#pragma once
// Answers the next real message box from inside its own event loop: notes its title,
// text and buttons, then presses Escape, closes it, or clicks the button with the given
// text.
#include <QString>
#include <QStringList>

struct SeenMessageBox {
    QString title;
    QString text;
    QStringList buttons;
};

// answer: "escape", "close", or a button's text. seen must outlive the box.
void AnswerMessageBoxWhenShown(const QString& answer, SeenMessageBox& seen);
