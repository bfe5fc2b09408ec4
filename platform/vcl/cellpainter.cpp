#include "vcl/cellpainter.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace vcl {

namespace {

// The line of a layout of text, set to width; the layout is finished.
QTextLine layOut(QTextLayout& layout, const QTextOption& textOption, int width) {
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return line;
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const QVariant value = index.data(Qt::DisplayRole);
    const QString text = value.isValid() ? displayText(value, option.locale) : QString();
    if (text.contains(QChar::LineSeparator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The view's option holds no text, so the style finds the panel and the focus frame
    // without measuring any.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    if (!text.isEmpty()) {
        const QVariant aligned = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment =
            aligned.isValid() ? Qt::Alignment(aligned.toInt()) : option.displayAlignment;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, alignment));

        QTextLayout layout(text, option.font);
        const QTextLine line = layOut(layout, textOption, textRect.width());
        const int top = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                            layout.boundingRect().size().toSize(), textRect)
                            .top();
        QTextLayout elided;
        QTextLayout* shown = &layout;
        if (line.naturalTextWidth() > textRect.width()) {
            elided.setText(
                option.fontMetrics.elidedText(text, option.textElideMode, textRect.width()));
            elided.setFont(option.font);
            layOut(elided, textOption, textRect.width());
            shown = &elided;
        }
        const QPalette::ColorRole role =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setClipRect(option.rect);
        painter->setPen(option.palette.color(colorGroup(option), role));
        shown->draw(painter, QPointF(textRect.x(), top));
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const bool enabled = option.state & QStyle::State_Enabled;
        focus.backgroundColor = option.palette.color(
            enabled ? QPalette::Normal : QPalette::Disabled,
            option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace vcl
