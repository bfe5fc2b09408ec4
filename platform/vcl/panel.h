#pragma once
// A container with a bevelled frame and a centred caption.
#include "vcl/wincontrol.h"

namespace vcl {

class PanelWidget;

enum class TBevel { bvNone, bvLowered, bvRaised };

class VCL_EXPORT TPanel : public TWinControl {
public:
    // Starts with a raised outer bevel and no inner one.
    TPanel(TWinControl* parent, const QString& name);

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetBevelInner(TBevel bevel);
    void SetBevelOuter(TBevel bevel);
    void SetBold(bool bold);

private:
    PanelWidget* panel() const;
    void applyBevels();

    TBevel inner_ = TBevel::bvNone;
    TBevel outer_ = TBevel::bvRaised;
};

} // namespace vcl
