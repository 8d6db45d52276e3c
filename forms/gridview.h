#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

#include "window/selection.h"

class GridModel;

// A table of the main window: whole-row selection, ranges by dragging, no editing, rows 30
// pixels high. Reports mouse buttons with table coordinates (row 0 the header row, −1 outside
// the cells) instead of acting on them itself.
class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(GridModel* model, QWidget* parent = nullptr);

    GridModel* gridModel() const { return model_; }
    // Table row and column under a point of the viewport.
    int tableRowAt(QPoint viewportPos) const;
    int tableColumnAt(QPoint viewportPos) const;
    // First visible table row, and scrolling a table row to the top.
    int topTableRow() const;
    void setTopTableRow(int row);
    // Makes a table row current and selected without scrolling; row 0 leaves no row current.
    void setCurrentTableRow(int row);
    int currentTableRow() const;
    void applyHeaderColors();

signals:
    void pressed(vantrel::MouseButton button, int col, int row);
    void released(vantrel::MouseButton button, int col, int row, QPoint globalPos);
    void cellDoubleClicked();
    void currentTableRowChanged(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool focusing_ = false;  // the view is taking the focus: a current row it picks is no choice
    GridModel* model_;
    QString headerStyle_;
};

// Draws the column colours on selected rows too; only the highlighted row turns white.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
