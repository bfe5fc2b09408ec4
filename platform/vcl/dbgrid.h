#pragma once
// A read-only grid over a data source. Columns are shown in the order given, titled by the
// model's header (the fields' display labels); with no columns given, every field shows.
// Listed names that are no field of the data set are left out. The view's model holds the
// shown columns only, in screen order (showncolumns.h), so what reads the view (tools,
// screen readers) finds at cell (row, column) what the operator sees there.
//
// The grid and the data set's cursor follow each other: when the operator moves the
// current row (keys, clicks, page keys, the mouse wheel: one row per notch, the vertical
// scroll bar: its arrows move one row, its trough one page, its thumb, once let go, to the
// row at its place) the data set moves there (its after-scroll runs inside the event
// boundary, and the grid stays on the new row even if it raises); when code moves the
// cursor, the grid follows without moving the data set again.
//
// Options start with the indicator column on, whole-row selection off, and Tab leaving the
// grid unless Tab is set to move between columns.
//
// Cells hold one line of text, in a semi-condensed face of the form's font, so titles and
// date-times fit the widths screens give; a column narrower than its title needs is
// widened to fit it.
#include "vcl/wincontrol.h"

#include <QPointer>

#include <memory>
#include <vector>

class QModelIndex;
class QTableView;

namespace datasnap {
class TDataSource;
}

namespace vcl {

class ShownColumns;

class VCL_EXPORT TDBGrid : public TWinControl {
public:
    struct TColumn {
        QString FieldName;
        int Width = -1; // -1: the default width
        bool Visible = true;
    };

    TDBGrid(TWinControl* parent, const QString& name);
    ~TDBGrid() override;

    void SetColumns(std::vector<TColumn> columns);
    void SetDataSource(datasnap::TDataSource* source);
    datasnap::TDataSource* DataSource() const { return source_; }
    void SetRowSelect(bool rowSelect);
    void SetIndicator(bool indicator);
    void SetTabsMoveBetweenColumns(bool tabs);

    TKeyEvent OnKeyDown;
    QTableView* View() const;

private:
    void bind();
    void applyColumns();
    void applyWidths();
    void followCursor(int row);
    void operatorMoved(const QModelIndex& current);
    void scrollBarMoved(int action);
    // The shown column of the field, or -1.
    int sectionOf(const QString& fieldName) const;

    std::vector<TColumn> columns_;
    QPointer<datasnap::TDataSource> source_;
    // What the view shows of the source's model.
    ShownColumns* shown_;
    // Owns the connections to the current source; replaced with it.
    std::unique_ptr<QObject> binding_;
    bool following_ = false;
    // New rows came in: the grid starts again on the first shown column.
    bool startOver_ = false;
};

} // namespace vcl
