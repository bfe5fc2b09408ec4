#pragma once
// The base of every control: a component wrapping one Qt widget, placed in a container
// (TWinControl). The widget's objectName is the control's Name, so tools find it; so is
// its accessible name, unless what the operator sees names it (labels, labelled inputs:
// label.h; buttons: speedbutton.h) or the screen gives it one a person would say
// (SetAccessibleName), which then wins over both. Enabled and Visible are the control's own flags,
// as set; whether it can actually be reached also depends on its containers.
//
// Alignment: the container lays out its aligned children in its client area: top ones
// stacked from the top, in the order of the tops they asked for in SetBounds; bottom ones
// stacked from the bottom, the lowest requested bottom nearest the edge; the client one
// fills what is left. Aligned controls keep the height they asked
// for; the rest of their bounds comes from the container.
#include "vcl/colors.h"
#include "vcl/component.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vcl {

class TWinControl;
class TForm;

class VCL_EXPORT TControl : public TComponent {
public:
    enum class TAlign { alNone, alTop, alBottom, alClient };

    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    TWinControl* Parent() const { return parent_; }
    TForm* Form() const { return form_; }

    void SetBounds(int left, int top, int width, int height);
    // The bounds last asked for; an aligned control's real place is its widget's geometry.
    QRect RequestedBounds() const { return requested_; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);

    QString Hint() const;
    virtual void SetHint(const QString& hint);
    // The name a screen reader gives the control; its text stays its value. Empty: none
    // given.
    QString AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const QString& name);
    void SetColor(QColor color);

protected:
    // Takes ownership of widget and puts it into parent's widget.
    TControl(TWinControl* parent, const QString& name, QWidget* widget);
    // For forms, which are their own form and start hidden.
    void BecomeForm(TForm* form);
    // For forms, which show and hide their window themselves.
    void SetVisibleFlag(bool visible) { visible_ = visible; }

private:
    friend class TWinControl;

    void realignParent();

    TWinControl* parent_;
    TForm* form_;
    QPointer<QWidget> widget_;
    QRect requested_;
    QString accessibleName_;
    TAlign align_ = TAlign::alNone;
    bool visible_ = true;
};

// The control that wraps widget or its nearest ancestor that a control wraps.
VCL_EXPORT TControl* ControlOf(const QWidget* widget);

} // namespace vcl
