#include "vcl/edit.h"

#include "vcl/application.h"
#include "vcl/colors.h"
#include "vcl/entrylineedit.h"
#include "vcl/keydownfilter.h"
#include "vcl/typingrules.h"

#include <QLineEdit>

namespace vcl {

TCustomEdit::TCustomEdit(TWinControl* parent, const QString& name, EntryLineEdit* edit)
    : TWinControl(parent, name, edit), rules_(new TypingRules(edit)) {
    edit->setValidator(rules_);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, clGrayText());
    edit->setPalette(palette);
    new KeyDownFilter(*this, OnKeyDown);
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] { contentChanged(); });
}

void TCustomEdit::SetText(const QString& text) {
    ChangeByCode([this, &text] { LineEdit()->setText(Prepared(text)); });
    // After the text, not at the mask's end: a masked edit emptied by code while it has the
    // focus must still take what the operator types next.
    LineEdit()->setCursorPosition(static_cast<int>(Text().size()));
}

void TCustomEdit::Clear() {
    ChangeByCode([this] { LineEdit()->clear(); });
}

int TCustomEdit::MaxLength() const {
    return rules_->maxLength;
}

void TCustomEdit::SetMaxLength(int length) {
    rules_->maxLength = length;
}

bool TCustomEdit::ReadOnly() const {
    return LineEdit()->isReadOnly();
}

QLineEdit* TCustomEdit::LineEdit() const {
    return static_cast<QLineEdit*>(Widget());
}

void TCustomEdit::EnteredByCode() {
    static_cast<EntryLineEdit*>(LineEdit())->SelectForTyping();
}

QString TCustomEdit::TextOf() const {
    return LineEdit()->text();
}

void TCustomEdit::ChangeByCode(const std::function<void()>& change) {
    rules_->byCode = true;
    change();
    rules_->byCode = false;
    rules_->committedLength = static_cast<int>(LineEdit()->text().size());
    notifyChange();
}

void TCustomEdit::contentChanged() {
    rules_->committedLength = static_cast<int>(LineEdit()->text().size());
    if (!rules_->byCode) {
        Guard([this] { notifyChange(); });
    }
}

// Qt also signals changes that leave Text as it was (clearing an empty masked edit,
// setting a mask); only a different Text counts.
void TCustomEdit::notifyChange() {
    const QString text = Text();
    if (text == lastText_) {
        return;
    }
    lastText_ = text;
    if (OnChange) {
        const TNotifyEvent handler = OnChange;
        handler(this);
    }
}

TEdit::TEdit(TWinControl* parent, const QString& name)
    : TCustomEdit(parent, name, new EntryLineEdit) {}

void TEdit::SetCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
    Rules().upperCase = charCase == TEditCharCase::ecUpperCase;
    SetText(Text());
}

QString TEdit::Prepared(const QString& text) const {
    return charCase_ == TEditCharCase::ecUpperCase ? text.toUpper() : text;
}

} // namespace vcl
