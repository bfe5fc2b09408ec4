#pragma once
// An edit with an input mask in the notation of editmask.h, e.g. ">aaaa;0; " for up to
// four letters or digits in upper case, or "9999999999;0; " for up to ten digits. Text is
// the entered characters without trailing blanks ("ab" typed gives "AB"). The mask bounds
// the length; MaxLength plays no part.
#include "vcl/edit.h"

#include <memory>

namespace vcl {

class EditMask;

class VCL_EXPORT TMaskEdit : public TCustomEdit {
public:
    TMaskEdit(TWinControl* parent, const QString& name);
    ~TMaskEdit() override;

    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);

protected:
    QString TextOf() const override;

private:
    QString editMask_;
    std::unique_ptr<vcl::EditMask> mask_;
};

} // namespace vcl
