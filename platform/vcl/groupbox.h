#pragma once
// A container framed with a titled border; aligned children go below the title.
#include "vcl/wincontrol.h"

class QGroupBox;

namespace vcl {

class VCL_EXPORT TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl* parent, const QString& name);

    QString Caption() const;
    void SetCaption(const QString& caption);

protected:
    QRect ClientRect() const override;

private:
    QGroupBox* box() const;
};

} // namespace vcl
