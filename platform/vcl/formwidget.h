#pragma once
// The widget of a form: Tab and Shift+Tab follow the form's own tab order and stay inside
// the form, and closing the window (its title bar, the MDI subwindow's) goes through the
// form's Close, which decides what closing does.
#include <QWidget>

namespace vcl {

class TForm;

class FormWidget : public QWidget {
public:
    // nullptr detaches the widget from a form being destroyed.
    void Attach(TForm* form) { form_ = form; }
    // Its client size: the form is laid out by hand, not by a Qt layout.
    QSize sizeHint() const override { return size(); }

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm* form_ = nullptr;
};

} // namespace vcl
