/*
 * Maps a panel's two bevels, caption and font weight onto one framed widget. Each bevel change
 * recomputes the whole frame and lays the children out again.
 */
#include "vcl/panel.h"

#include "vcl/panelwidget.h"

namespace vcl {

TPanel::TPanel(TWinControl* parent, const QString& name)
    : TWinControl(parent, name, new PanelWidget) {
    applyBevels();
}

QString TPanel::Caption() const {
    return panel()->Caption();
}

void TPanel::SetCaption(const QString& caption) {
    panel()->SetCaption(caption);
}

void TPanel::SetBevelInner(TBevel bevel) {
    inner_ = bevel;
    applyBevels();
}

void TPanel::SetBevelOuter(TBevel bevel) {
    outer_ = bevel;
    applyBevels();
}

void TPanel::SetBold(bool bold) {
    QFont font = panel()->font();
    font.setBold(bold);
    panel()->setFont(font);
}

PanelWidget* TPanel::panel() const {
    return static_cast<PanelWidget*>(Widget());
}

// One line per bevel; the outer one gives the shadow.
void TPanel::applyBevels() {
    // Raised outer with lowered inner gives a raised frame of width 2; a lowered inner bevel alone
    // gives a sunken frame of width 1; with neither there is no frame and the width is 0.
    const int bevels = (inner_ != TBevel::bvNone) + (outer_ != TBevel::bvNone);
    const TBevel shading = outer_ != TBevel::bvNone ? outer_ : inner_;
    panel()->setFrameStyle(
        bevels == 0
            ? static_cast<int>(QFrame::NoFrame)
            : QFrame::Panel | (shading == TBevel::bvRaised ? QFrame::Raised : QFrame::Sunken));
    panel()->setLineWidth(bevels);
    Realign();
}

} // namespace vcl
