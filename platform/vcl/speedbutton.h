#pragma once
// A button that never takes the focus, so clicking it starts no exit validation; a
// disabled one does not click. OnClick runs inside the event boundary (Guard). Screen
// readers name it by the accessible name it was given, else by its caption, or by its hint
// when it shows only a glyph; the hint stays its tooltip.
#include "vcl/control.h"
#include "vcl/events.h"

#include <QIcon>

class QToolButton;

namespace vcl {

class TWinControl;

class VCL_EXPORT TSpeedButton : public TControl {
public:
    TSpeedButton(TWinControl* parent, const QString& name);

    TNotifyEvent OnClick;

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetHint(const QString& hint) override;
    void SetIcon(const QIcon& icon);
    void SetFlat(bool flat);
    // Runs OnClick as a click does.
    void Click();

private:
    QToolButton* button() const;
    void applyStyle();
    void nameForReaders();
};

} // namespace vcl
