#pragma once
// The line edit of a masked edit: selects all when entered by keyboard or by code, where
// Qt would put the cursor on the first blank.
#include <QLineEdit>

namespace vcl {

class MaskLineEdit : public QLineEdit {
protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace vcl
