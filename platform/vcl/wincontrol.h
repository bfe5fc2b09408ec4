#pragma once
// A control that may contain others and may take the focus. Focus moves go through the
// form's walk (see form.h): SetFocus runs the exit and enter handlers on the way and then
// gives the widget Qt's focus. A control that cannot take the focus (disabled, hidden,
// or a widget that takes no focus, like a panel) ignores SetFocus.
//
// Tab order: Tab and Shift+Tab visit, depth first, the controls of the form that can take
// the focus and have TabStop; siblings in the order of their TabOrder values (ties in
// creation order), wrapping around within the form.
#include "vcl/control.h"
#include "vcl/events.h"

#include <vector>

namespace vcl {

class VCL_EXPORT TWinControl : public TControl {
public:
    ~TWinControl() override;

    TNotifyEvent OnEnter, OnExit;

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

    // True when the focus got here; false when this control cannot take it or a handler
    // on the way refused the move (its failure went to the application's handler).
    bool SetFocus();
    // The focus walk put the focus here by code (SetFocus, or back here after a refused
    // move), whether or not Qt's focus was elsewhere; an edit selects its text.
    virtual void EnteredByCode() {}
    // The widget holds its window's keyboard focus.
    bool Focused() const;
    bool CanFocus() const;

    // In creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }

    // Lays the aligned children out again; done by itself when they or this one change.
    void Realign();

protected:
    TWinControl(TWinControl* parent, const QString& name, QWidget* widget);
    // Where aligned children go, in the widget's coordinates.
    virtual QRect ClientRect() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TControl;

    std::vector<TControl*> controls_;
    int tabOrder_;
    bool tabStop_;
};

} // namespace vcl
