/*
 * Turns form settings (caption, border, position, client size) into calls on a Qt window, and
 * shows, closes and frees that window. The window is the form's own widget until the form is first
 * shown as an MDI child; from then on a subwindow wraps the widget, and frame() picks between the
 * two. Settings made before that first show are kept in members or on the widget and applied again
 * when the subwindow is made. Show and hideWindow also keep the control's visible flag in step
 * with the window.
 */
#include "vcl/form.h"

#include "vcl/application.h"
#include "vcl/focuswalk.h"
#include "vcl/formwidget.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace vcl {

TForm::TForm(const QString& name)
    : TWinControl(nullptr, name, new FormWidget), focus_(std::make_unique<FocusWalk>(*this)) {
    // The focus walk was built in the initializer list, when just the base class and its widget
    // existed. Attach comes last, so until then the widget answers Tab and close events in Qt's
    // default way.
    BecomeForm(this);
    setParent(Application());
    formWidget()->Attach(this);
}

TForm::~TForm() {
    // The walk holds a reference to this form, so it goes first, while the form is still whole.
    // Detaching the widget then keeps late close or Tab events from calling into a form under
    // destruction.
    focus_.reset();
    if (FormWidget* widget = formWidget()) {
        widget->Attach(nullptr);
    }
    // Takes the form's widget with it.
    delete subWindow_;
}

QString TForm::Caption() const {
    return Widget()->windowTitle();
}

void TForm::SetCaption(const QString& caption) {
    Widget()->setWindowTitle(caption);
    if (subWindow_) {
        subWindow_->setWindowTitle(caption);
    }
}

void TForm::SetBorderStyle(TFormBorderStyle border) {
    border_ = border;
    applyBorder();
}

void TForm::SetPosition(int left, int top) {
    // Remembered as well as applied: a subwindow made later starts at its own place and is moved
    // here by showInMdiArea.
    position_ = QPoint(left, top);
    frame()->move(*position_);
}

void TForm::SetClientSize(int width, int height) {
    QWidget* widget = Widget();
    // A single border has pinned minimum and maximum to the old size, and resize obeys them: a
    // form fixed at 300x200 would stay so when asked for 400x300. applyBorder pins the new size
    // afterwards.
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->resize(width, height);
    applyBorder();
    Realign();
}

void TForm::DoCreate() {
    if (OnCreate) {
        // Runs a copy, so a handler that assigns OnCreate does not replace the function being
        // executed.
        const TNotifyEvent handler = OnCreate;
        handler(this);
    }
}

void TForm::Show() {
    // Held until Show returns, so it covers showing, raising and activating in both branches.
    const FocusWalk::Pause pause(*focus_);
    QMdiArea* area = Application()->MdiArea();
    if (style_ == TFormStyle::fsMDIChild && area) {
        showInMdiArea(area);
    } else {
        showAlone();
    }
    SetVisibleFlag(true);
}

void TForm::Close() {
    TCloseAction action =
        style_ == TFormStyle::fsMDIChild ? TCloseAction::caMinimize : TCloseAction::caHide;
    if (OnClose) {
        const TCloseEvent handler = OnClose;
        handler(this, action);
    }
    switch (action) {
    case TCloseAction::caNone:
        break;
    case TCloseAction::caHide:
        hideWindow();
        break;
    case TCloseAction::caMinimize:
        // The visible flag stays as it was: a minimized form still counts as shown.
        frame()->showMinimized();
        break;
    case TCloseAction::caFree:
        hideWindow();
        // Deletion waits for the event loop, so the callers still on the stack, such as the
        // widget's closeEvent, finish with a live form.
        deleteLater();
        break;
    }
}

void TForm::SetVisible(bool visible) {
    if (visible) {
        Show();
    } else {
        hideWindow();
    }
}

TWinControl* TForm::ActiveControl() const {
    return focus_->Position();
}

FormWidget* TForm::formWidget() const {
    return static_cast<FormWidget*>(Widget());
}

QWidget* TForm::frame() const {
    return subWindow_ ? static_cast<QWidget*>(subWindow_) : Widget();
}

void TForm::showInMdiArea(QMdiArea* area) {
    if (!subWindow_) {
        subWindow_ = new QMdiSubWindow;
        subWindow_->setWidget(Widget());
        // A subwindow of our own is not deleted on close: closing goes through Close,
        // which decides whether the form is freed.
        area->addSubWindow(subWindow_);
        subWindow_->setWindowTitle(Caption());
        applyBorder();
        if (position_) {
            subWindow_->move(*position_);
        }
    }
    if (subWindow_->isMinimized()) {
        subWindow_->showNormal();
    }
    subWindow_->show();
    subWindow_->raise();
    area->setActiveSubWindow(subWindow_);
}

void TForm::showAlone() {
    QWidget* widget = Widget();
    if (widget->isMinimized()) {
        widget->showNormal();
    }
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void TForm::applyBorder() {
    QWidget* widget = Widget();
    const bool fixed = border_ == TFormBorderStyle::bsSingle;
    if (fixed) {
        widget->setFixedSize(widget->size());
    } else {
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Order matters: the flags decide how thick the frame is, and limits left from an earlier
    // fixed size would stop adjustSize. The subwindow then fits round the widget, whose size hint
    // is its current size, and only after that is it fixed.
    if (subWindow_) {
        setFrameFlags(subWindow_, Qt::SubWindow);
        subWindow_->setMinimumSize(0, 0);
        subWindow_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        subWindow_->adjustSize();
        if (fixed) {
            subWindow_->setFixedSize(subWindow_->size());
        }
    } else {
        setFrameFlags(widget, Qt::Window);
    }
}

void TForm::setFrameFlags(QWidget* frame, Qt::WindowFlags type) {
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    if (border_ == TFormBorderStyle::bsSizeable) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    // Setting equal flags again would hide and reshow the window for nothing, for example on each
    // SetClientSize.
    if (frame->windowFlags() == flags) {
        return;
    }
    // Qt hides a window whose flags change.
    const bool shown = frame->isVisible();
    frame->setWindowFlags(flags);
    if (shown) {
        frame->show();
    }
}

void TForm::hideWindow() {
    frame()->hide();
    SetVisibleFlag(false);
}

} // namespace vcl
