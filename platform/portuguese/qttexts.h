#pragma once
// Qt's own texts in Brazilian Portuguese, from a table of ours, so a program speaks
// Portuguese whether or not any Qt translation is installed: command-line errors, the
// standard dialog buttons, the context menus of edits, spin boxes and scroll bars, the
// window menu of an MDI child, socket errors. A text the table lacks stays as Qt wrote it.
#include <QTranslator>

namespace portuguese {

class QtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs one QtTexts in the application, for its whole life. Needs the application
// object.
void installQtTexts();

} // namespace portuguese
