#pragma once
// The application object, one per process (this library is shared by the host and the
// modules it loads): it creates and owns the forms, knows the main window and the MDI area
// child forms go into, and handles the exceptions that reach an event boundary. Guard is
// that boundary: every handler the layer runs from a Qt event goes through it, so no
// exception ever crosses Qt's event loop.
#include "vcl/export.h"

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>

namespace vcl {

class VCL_EXPORT TApplication : public QObject {
public:
    // Creates a T, stores it in reference, then runs its OnCreate (DoCreate). If anything
    // throws, reference is null again, the form is deleted and the exception passes on.
    template <class T> void CreateForm(T*& reference) {
        reference = nullptr;
        std::unique_ptr<T> form(new T());
        reference = form.get();
        try {
            form->DoCreate();
        } catch (...) {
            reference = nullptr;
            throw;
        }
        form.release();
    }

    QWidget* MainForm() const { return mainForm_; }
    void SetMainForm(QWidget* form) { mainForm_ = form; }
    QMdiArea* MdiArea() const { return mdiArea_; }
    void SetMdiArea(QMdiArea* area) { mdiArea_ = area; }

    // The silent abort shows nothing; any other exception its message in an error box.
    void HandleException(std::exception_ptr exception);

private:
    QPointer<QWidget> mainForm_;
    QPointer<QMdiArea> mdiArea_;
};

VCL_EXPORT TApplication* Application();

// Runs f; an exception goes to the application's handler. True when f returned normally.
template <class F> bool Guard(F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        Application()->HandleException(std::current_exception());
        return false;
    }
}

} // namespace vcl
