#pragma once
// The frame of a panel, painting the caption in its middle.
#include <QFrame>

namespace vcl {

class PanelWidget : public QFrame {
public:
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace vcl
