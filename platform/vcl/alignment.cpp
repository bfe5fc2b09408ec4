/*
 * Divides a container's client area among its visible aligned children. Top controls, then bottom
 * ones, each cut a strip from the remaining rectangle, and client controls get what is left. A
 * placed control that is itself a container then lays out its own children.
 */
#include "vcl/alignment.h"

#include "vcl/wincontrol.h"

#include <algorithm>

namespace vcl {

namespace {

using TAlign = TControl::TAlign;

std::vector<TControl*> alignedAs(const std::vector<TControl*>& controls, TAlign align) {
    std::vector<TControl*> found;
    // Hidden controls are left out, so they take up no space.
    std::copy_if(controls.begin(), controls.end(), std::back_inserter(found),
                 [align](TControl* c) { return c->Align() == align && c->Visible(); });
    return found;
}

void place(TControl* control, const QRect& bounds) {
    control->Widget()->setGeometry(bounds);
    if (auto* container = dynamic_cast<TWinControl*>(control)) {
        container->Realign();
    }
}

} // namespace

void AlignControls(const QRect& client, const std::vector<TControl*>& controls) {
    QRect rest = client;

    std::vector<TControl*> tops = alignedAs(controls, TAlign::alTop);
    // Stable, so controls with equal tops keep their order in the list.
    std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) {
        return a->RequestedBounds().top() < b->RequestedBounds().top();
    });
    for (TControl* control : tops) {
        const int height = control->RequestedBounds().height();
        place(control, QRect(rest.left(), rest.top(), rest.width(), height));
        rest.setTop(rest.top() + height);
    }

    std::vector<TControl*> bottoms = alignedAs(controls, TAlign::alBottom);
    std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl* a, TControl* b) {
        return a->RequestedBounds().bottom() > b->RequestedBounds().bottom();
    });
    for (TControl* control : bottoms) {
        const int height = control->RequestedBounds().height();
        // QRect's bottom is inclusive: with a bottom of 99 and a height of 20 the strip starts at
        // 80, and the rest then ends at 79.
        place(control, QRect(rest.left(), rest.bottom() + 1 - height, rest.width(), height));
        rest.setBottom(rest.bottom() - height);
    }

    for (TControl* control : alignedAs(controls, TAlign::alClient)) {
        // Strips taller than the client area leave a negative height, which becomes 0.
        place(control, QRect(rest.left(), rest.top(), rest.width(), std::max(0, rest.height())));
    }
}

} // namespace vcl
