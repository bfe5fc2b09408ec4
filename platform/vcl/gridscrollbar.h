#pragma once
// A grid's scroll bar. It repaints when its value or range changes only if that moves or
// resizes its slider or takes it to or from an end: over a long set of rows a move of one
// row leaves the slider on the same pixels.
#include <QScrollBar>

namespace vcl {

class GridScrollBar : public QScrollBar {
public:
    explicit GridScrollBar(Qt::Orientation orientation);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a paint of the bar shows that its value and range decide.
    struct Look {
        QRect slider;
        bool atMinimum;
        bool atMaximum;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    Look painted_{};
};

} // namespace vcl
