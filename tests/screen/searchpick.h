#pragma once
// A search-list script for ScriptedDialogs: types the filter text and presses Enter,
// remembering, when asked, the list's title, visible column titles and number of rows.
#include <QStringList>

class QDialog;

struct PickByTyping {
    QString filter;
    QString* title = nullptr;
    QStringList* columns = nullptr;
    int* rows = nullptr;
    int operator()(QDialog& dialog) const;
};
