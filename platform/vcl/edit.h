#pragma once
// Single-line edits. OnChange runs whenever Text changes, typed or written by code, and
// never for the same text: typed changes run it inside the event boundary (Guard); a
// change written by code (SetText, Clear, a new mask or case) runs it before returning,
// and its exceptions pass to that code. MaxLength limits typing only: typing or pasting
// beyond it is refused, text written by code is kept whole. Entering an edit by keyboard
// or by SetFocus selects its whole text; a mouse click places the cursor. A disabled edit
// shows its text in clGrayText, readable on a face-coloured display. OnKeyDown: see
// keydownfilter.h.
#include "vcl/wincontrol.h"

#include <functional>

class QLineEdit;

namespace vcl {

class EntryLineEdit;
class TypingRules;

class VCL_EXPORT TCustomEdit : public TWinControl {
public:
    QString Text() const { return TextOf(); }
    void SetText(const QString& text);
    void Clear();

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;

    int MaxLength() const;
    // 0: no limit.
    void SetMaxLength(int length);
    bool ReadOnly() const;
    QLineEdit* LineEdit() const;
    void EnteredByCode() override;

protected:
    TCustomEdit(TWinControl* parent, const QString& name, EntryLineEdit* edit);
    // Text as the edit's content gives it.
    virtual QString TextOf() const;
    // What SetText writes for text.
    virtual QString Prepared(const QString& text) const { return text; }
    // Applies a change of the content made by code, then runs OnChange if Text changed.
    void ChangeByCode(const std::function<void()>& change);
    TypingRules& Rules() const { return *rules_; }

private:
    void contentChanged();
    void notifyChange();

    TypingRules* rules_;
    QString lastText_;
};

enum class TEditCharCase { ecNormal, ecUpperCase };

class VCL_EXPORT TEdit : public TCustomEdit {
public:
    TEdit(TWinControl* parent, const QString& name);

    // Upper case applies to typed text and to text written by code.
    void SetCharCase(TEditCharCase charCase);

protected:
    QString Prepared(const QString& text) const override;

private:
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
};

} // namespace vcl
