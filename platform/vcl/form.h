#pragma once
// A form: a top-level window, or an MDI child of the application's MDI area. The
// application owns its forms (TApplication::CreateForm); QObject::destroyed tells when one
// goes.
//
// Show: an MDI child goes into Application()->MdiArea() (its subwindow made once; a
// single border means a fixed size and no maximize button; restored if minimized), then
// is raised and activated; without an MDI area it shows as a window of its own. Qt focuses a
// control of a form being shown by itself; that runs no focus walk.
//
// Close runs OnClose with the default action (caHide for normal forms, caMinimize for MDI
// children) and then does what the action says: caFree hides the form and destroys it
// later (deleteLater), caHide hides, caMinimize minimizes, caNone does nothing. Closing the
// window by its title bar takes the same path. An exception from OnClose passes to the
// caller of Close, and the action is not carried out.
//
// ActiveControl is the form's focus position (focuswalk.h): after a refused move, the
// control the move started from or the one its handler focused.
#include "vcl/wincontrol.h"

#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <optional>

#include <memory>

class QMdiArea;

namespace vcl {

class FocusWalk;
class FormWidget;

enum class TFormStyle { fsNormal, fsMDIChild };
enum class TFormBorderStyle { bsSizeable, bsSingle };

class VCL_EXPORT TForm : public TWinControl {
public:
    explicit TForm(const QString& name);
    ~TForm() override;

    // The window title.
    QString Caption() const;
    void SetCaption(const QString& caption);

    void SetFormStyle(TFormStyle style) { style_ = style; }
    void SetBorderStyle(TFormBorderStyle border);
    void SetPosition(int left, int top);
    void SetClientSize(int width, int height);

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    // Runs OnCreate; TApplication::CreateForm calls it.
    virtual void DoCreate();
    void Show();
    void Close();
    void SetVisible(bool visible) override;

    TWinControl* ActiveControl() const;
    // The MDI subwindow once an MDI child was shown.
    QMdiSubWindow* MdiSubWindow() const { return subWindow_; }
    FocusWalk& Focus() { return *focus_; }

private:
    FormWidget* formWidget() const;
    // What the window system shows: the subwindow, or the form's own window.
    QWidget* frame() const;
    void showInMdiArea(QMdiArea* area);
    void showAlone();
    void applyBorder();
    void setFrameFlags(QWidget* frame, Qt::WindowFlags type);
    void hideWindow();

    std::unique_ptr<FocusWalk> focus_;
    QPointer<QMdiSubWindow> subWindow_;
    TFormStyle style_ = TFormStyle::fsNormal;
    TFormBorderStyle border_ = TFormBorderStyle::bsSizeable;
    std::optional<QPoint> position_;
};

} // namespace vcl
