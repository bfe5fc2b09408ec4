#pragma once
// A static text. Screen readers read its caption, not its Name (which stays its
// objectName, for tools). FocusControl names the input it labels, whose accessible name is
// then the caption, so a reader announces an input by the label the operator sees.
#include "vcl/control.h"

class QLabel;

namespace vcl {

class TWinControl;

class VCL_EXPORT TLabel : public TControl {
public:
    TLabel(TWinControl* parent, const QString& name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetBold(bool bold);
    void SetFocusControl(TWinControl* control);

private:
    QLabel* label() const;
};

} // namespace vcl
