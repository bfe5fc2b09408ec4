/*
 * Works out the target of Tab by flattening the container tree under the root into one depth-first
 * list and stepping through it from the current control. The list is rebuilt on each call, so a
 * changed tab order, visibility or enabled state counts at once. It also holds controls that Tab
 * skips, so such a control can still be the starting point.
 */
#include "vcl/taborder.h"

#include "vcl/wincontrol.h"

#include <algorithm>
#include <vector>

namespace vcl {

namespace {

void collect(const TWinControl& parent, std::vector<TWinControl*>& sequence) {
    std::vector<TWinControl*> children;
    for (TControl* control : parent.Controls()) {
        if (auto* container = dynamic_cast<TWinControl*>(control)) {
            children.push_back(container);
        }
    }
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* child : children) {
        sequence.push_back(child);
        collect(*child, sequence);
    }
}

bool reachedByTab(const TWinControl* control) {
    return control->TabStop() && control->CanFocus() &&
           (control->Widget()->focusPolicy() & Qt::TabFocus);
}

} // namespace

TWinControl* NextTabStop(const TWinControl& root, const TWinControl* current, bool forward) {
    std::vector<TWinControl*> sequence;
    collect(root, sequence);
    const int count = static_cast<int>(sequence.size());
    const auto found = std::find(sequence.begin(), sequence.end(), current);
    // A current control that is not in the list starts just outside it, so the first step lands on
    // the first entry going forward or the last going backward.
    const int start = found != sequence.end() ? static_cast<int>(found - sequence.begin())
                      : forward               ? -1
                                              : count;
    for (int step = 1; step <= count; ++step) {
        // The remainder is negative when stepping back past the start, hence the added count: with
        // 5 entries and start 0, one step back gives -1, then 4, the last entry.
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        if (reachedByTab(sequence[index])) {
            return sequence[index];
        }
    }
    return nullptr;
}

} // namespace vcl
