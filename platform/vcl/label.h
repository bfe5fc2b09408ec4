#pragma once
// A static text.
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

private:
    QLabel* label() const;
};

} // namespace vcl
