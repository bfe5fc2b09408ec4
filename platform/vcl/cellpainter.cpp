/*
 * Draws a grid cell in layers: the style's panel, then the text, then the focus frame. paint()
 * fetches the value, records it in shown_ and turns it into text; drawPanel() has panels_ supply
 * the panel, while laidOut() finds or builds the text's layout in layouts_. These stores are
 * mutable because paint() is const. Shows() later compares against what paint() recorded, so the
 * view has to forget rows whose pixels are gone, or it could skip a cell that no longer shows its
 * value.
 */
#include "vcl/cellpainter.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace vcl {

namespace {

// Lays the text of layout out as one line of width.
QTextLine layOut(QTextLayout& layout, const QTextOption& textOption, int width) {
    layout.setCacheEnabled(true);
    layout.setTextOption(textOption);
    layout.beginLayout();
    // One line takes the whole text, even when wider than width: paint() has turned away line
    // separators and the wrap mode is manual. The returned line refers to layout and must not
    // outlive it.
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return line;
}

// Disabled is tested first, so a disabled cell in an active window still gets the disabled
// colours.
QPalette::ColorGroup colorGroup(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

// Takes in each member that the defaulted comparison looks at, so equal keys hash alike, as QCache
// needs.
size_t qHash(const CellPainter::LayoutKey& key, size_t seed) {
    return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.alignment,
                      key.direction, key.elideMode);
}

CellPainter::~CellPainter() = default;

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const QVariant value = index.data(Qt::DisplayRole);
    QList<QVariant>& row = shown_[index.row()];
    // Cells may be painted in any order. Painting column 3 of a new row first makes four entries,
    // and the three before it stay invalid, which Shows() reads as not painted.
    if (row.size() <= index.column()) {
        row.resize(index.column() + 1);
    }
    row[index.column()] = value;
    const QString text = value.isValid() ? displayText(value, option.locale) : QString();
    // displayText() turns the newlines of a string into line separators, so this finds the texts
    // of several lines. Their value is already recorded above, so Shows() works for them too.
    if (text.contains(QChar::LineSeparator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The view's option holds no text, so the style finds the panel and the focus frame
    // without measuring any. A cell's own background is drawn as it is, not kept.
    if (option.backgroundBrush.style() == Qt::NoBrush) {
        drawPanel(*painter, option, style);
    } else {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    }

    if (!text.isEmpty()) {
        const QVariant aligned = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment =
            aligned.isValid() ? Qt::Alignment(aligned.toInt()) : option.displayAlignment;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // The text keeps clear of the focus frame on both sides: a margin of 3 leaves 94 pixels of
        // a cell 100 wide.
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        // The reference points into layouts_, where a later insertion may evict it, so it is used
        // at once and not kept.
        const LaidOut& shown = laidOut(option,
                                       {text, textRect.size(), static_cast<int>(alignment),
                                        option.direction, option.textElideMode},
                                       textRect);
        const QPalette::ColorRole role =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setClipRect(option.rect);
        painter->setPen(option.palette.color(colorGroup(option), role));
        // The top is relative to the text rectangle, so one layout serves equal cells in different
        // rows: text 14 high, centred in a height of 20, has top 3 and is drawn at y 43 in a cell
        // at y 40.
        shown.layout.draw(painter, QPointF(textRect.x(), textRect.y() + shown.top));
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the base part (state, rectangle, palette), leaving the option's own type as
        // a focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        // Some styles draw no focus frame unless the state says the focus changed by keyboard.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const bool enabled = option.state & QStyle::State_Enabled;
        focus.backgroundColor = option.palette.color(
            enabled ? QPalette::Normal : QPalette::Disabled,
            option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        // Drawn as it is: the frame's soft edges would not blend as a copy to the same pixels.
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

// An invalid recorded value never matches, so a cell painted with no value counts as not showing
// it, even when value is invalid too.
bool CellPainter::Shows(const QModelIndex& index, const QVariant& value) const {
    const auto row = shown_.find(index.row());
    return row != shown_.end() && index.column() < row->second.size() &&
           row->second.at(index.column()).isValid() && row->second.at(index.column()) == value;
}

// Both ends are kept: with rows 3 to 12 recorded, a call with 5 and 9 leaves 5 to 9.
void CellPainter::ForgetRowsOutside(int first, int last) {
    shown_.erase(shown_.begin(), shown_.lower_bound(first));
    shown_.erase(shown_.upper_bound(last), shown_.end());
}

void CellPainter::ForgetShown() {
    shown_.clear();
}

void CellPainter::drawPanel(QPainter& painter, const QStyleOptionViewItem& option,
                            const QStyle* style) const {
    // Packs what else changes the panel's look into separate bits of one number, so different
    // panels do not share a stamp. No features, position 1 and a selected decoration give 65536 +
    // 16777216 = 16842752.
    const int variant = static_cast<int>(option.features) | option.viewItemPosition << 16 |
                        int(option.showDecorationSelected) << 24;
    panels_.Draw(painter, option.rect.topLeft(),
                 StyleStamps::KeyOf(QStyle::PE_PanelItemViewItem, option, style, painter, variant),
                 [&](QPainter& onStamp, const QRect& rect) {
                     // The stamp has its own rectangle, so the style gets a copy of the option
                     // moved there.
                     QStyleOptionViewItem moved = option;
                     moved.rect = rect;
                     style->drawPrimitive(QStyle::PE_PanelItemViewItem, &moved, &onStamp,
                                          option.widget);
                 });
}

const CellPainter::LaidOut& CellPainter::laidOut(const QStyleOptionViewItem& option,
                                                 const LayoutKey& key,
                                                 const QRect& textRect) const {
    // The key does not hold the font, so the old layouts must go before the lookup, or text would
    // appear in the previous font.
    if (option.font != font_) {
        layouts_.clear();
        font_ = option.font;
    }
    if (const LaidOut* found = layouts_.object(key)) {
        return *found;
    }
    const auto alignment = static_cast<Qt::Alignment>(key.alignment);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, alignment));

    auto* laid = new LaidOut;
    laid->layout.setFont(option.font);
    laid->layout.setText(key.text);
    const QTextLine line = layOut(laid->layout, textOption, textRect.width());
    // Placed by the whole text's height, as the style places it, elided or not.
    laid->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                    laid->layout.boundingRect().size().toSize(), textRect)
                    .top() -
                textRect.top();
    // Manual wrapping lets the line run past its width, which is how text that needs eliding is
    // found. The layout is then redone with the shortened text, while top stays as computed from
    // the full one.
    if (line.naturalTextWidth() > textRect.width()) {
        laid->layout.setText(
            option.fontMetrics.elidedText(key.text, option.textElideMode, textRect.width()));
        layOut(laid->layout, textOption, textRect.width());
    }
    // The cache takes ownership. Each entry costs 1 of 1024, so the new one is not evicted by its
    // own insertion and can be returned.
    layouts_.insert(key, laid);
    return *laid;
}

} // namespace vcl
