/*
 * Adds an input mask to a custom edit, using the parsed mask both to configure the line edit and
 * to read its text back.
 */
#include "vcl/maskedit.h"

#include "vcl/editmask.h"
#include "vcl/entrylineedit.h"
#include "vcl/typingrules.h"

namespace vcl {

TMaskEdit::TMaskEdit(TWinControl* parent, const QString& name)
    : TCustomEdit(parent, name, new EntryLineEdit) {}

TMaskEdit::~TMaskEdit() = default;

void TMaskEdit::SetEditMask(const QString& mask) {
    editMask_ = mask;
    mask_ = mask.isEmpty() ? nullptr : std::make_unique<vcl::EditMask>(vcl::EditMask::Parse(mask));
    // Set before the line edit's mask changes, so code run by that change already sees the new
    // state.
    Rules().masked = mask_ != nullptr;
    ChangeByCode([this] { LineEdit()->setInputMask(mask_ ? mask_->QtMask() : QString()); });
}

QString TMaskEdit::TextOf() const {
    return mask_ ? mask_->TextOf(LineEdit()->displayText()) : TCustomEdit::TextOf();
}

} // namespace vcl
