#pragma once
// A search-list script for ScriptedDialogs: types the filter text and presses Enter,
// remembering, when asked, the list's title and visible column titles.
#include <QStringList>

class QDialog;

struct PickByTyping {
    QString filter;
    QString* title = nullptr;
    QStringList* columns = nullptr;
    int operator()(QDialog& dialog) const;
};
