/*
 * Wraps a QTableView so that it speaks in table rows (model row + 1, header 0, −1 outside the
 * cells) and reports mouse presses, releases and double clicks as signals instead of acting on
 * them. Only a left press reaches the base view and moves the selection. Header clicks are caught
 * by an event filter on the header's viewport and reported with row 0. Current-row changes are
 * forwarded, except those made while the view takes the focus. The delegate keeps each cell's own
 * text colour on selected rows and drops the focus frame.
 */
#include "gridview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include "gridmodels.h"

namespace {

// Only left and right are told apart; middle and extra buttons all become Other.
vantrel::MouseButton buttonOf(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return vantrel::MouseButton::Left;
    if (b == Qt::RightButton) return vantrel::MouseButton::Right;
    return vantrel::MouseButton::Other;
}

}  // namespace

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setModel(model);
    setItemDelegate(new GridDelegate(this));
    // With no edit triggers the view never opens an editor on a cell; changes reach the table only
    // through the signals' handlers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Per-item vertical scrolling makes the scroll bar's value a model row, which topTableRow and
    // setTopTableRow depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section size of 0 lets a column be set to any small width without being clamped.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    // Sections are not clickable, so a header click neither sorts nor selects a column; the event
    // filter reports it instead.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(30);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter sits on the header's viewport because that is where its mouse events arrive.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Changes made while focusing_ is set are dropped; the others are reported as
                // table rows, e.g. model row 4 as row 5.
                if (current.isValid() && !focusing_) emit currentTableRowChanged(current.row() + 1);
            });
    applyHeaderColors();
}

void GridView::applyHeaderColors() {
    const QString style =
        QStringLiteral(
            "QHeaderView::section { background-color: %1; color: %2; padding-left: 6px;"
            " border: none; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }")
            .arg(model_->headerBackground().name(), model_->headerText().name());
    // An unchanged style is not set again, so a refresh does not restyle the header each time.
    if (style == headerStyle_) return;
    headerStyle_ = style;
    horizontalHeader()->setStyleSheet(style);
}

int GridView::tableRowAt(QPoint p) const {
    const int r = rowAt(p.y());
    // rowAt returns −1 below the last row; that stays −1, and every other row shifts by one.
    return r < 0 ? -1 : r + 1;
}

int GridView::tableColumnAt(QPoint p) const { return columnAt(p.x()); }

// The scroll value is the first visible model row, so a value of 9 means table row 10 is at the
// top.
int GridView::topTableRow() const { return verticalScrollBar()->value() + 1; }

// Rows 1 and below, 0 and negatives included, scroll to the very top.
void GridView::setTopTableRow(int row) { verticalScrollBar()->setValue(std::max(0, row - 1)); }

void GridView::setCurrentTableRow(int row) {
    // Row 0 or less clears the selection and leaves no current row.
    if (row < 1) {
        selectionModel()->clear();
        return;
    }
    // A row past the model's end is ignored, and the current row stays as it was.
    if (row > model()->rowCount()) return;
    // Keeps the current cell's column when there is one, else column 0.
    const QModelIndex index = model()->index(row - 1, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int GridView::currentTableRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void GridView::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Only the left button selects; the right button leaves the selection for the pop-up menu.
    if (e->button() == Qt::LeftButton) QTableView::mousePressEvent(e);
    // Every button is reported, and a left press only after the base view has already moved the
    // selection.
    emit pressed(buttonOf(e->button()), tableColumnAt(p), tableRowAt(p));
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The base view ends any drag selection first, so a handler that reads the selection sees the
    // final range.
    QTableView::mouseReleaseEvent(e);
    emit released(buttonOf(e->button()), tableColumnAt(p), tableRowAt(p), e->globalPosition().toPoint());
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Double clicks of any other button are dropped without a signal.
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    QTableView::mousePressEvent(e);
    // The press comes first: the double click may open a form that takes the release.
    emit pressed(vantrel::MouseButton::Left, tableColumnAt(p), tableRowAt(p));
    emit cellDoubleClicked();
}

// Taking the focus by the keyboard makes the first row current without selecting it; that is
// not the user's choice of a row, so it is not reported.
void GridView::focusInEvent(QFocusEvent* e) {
    focusing_ = true;
    QTableView::focusInEvent(e);
    focusing_ = false;
}

// The header row is table row 0: presses and releases on it are reported like cells.
bool GridView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint p = me->position().toPoint();
            // logicalIndexAt maps the x position to a column, −1 past the last section.
            const int col = horizontalHeader()->logicalIndexAt(p.x());
            if (e->type() == QEvent::MouseButtonPress)
                emit pressed(buttonOf(me->button()), col, 0);
            else
                emit released(buttonOf(me->button()), col, 0, me->globalPosition().toPoint());
            // Consumed, so the header does not also handle the press or release itself.
            return true;
        }
    }
    return QTableView::eventFilter(watched, e);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant fg = index.data(Qt::ForegroundRole);
    // Selected cells draw with HighlightedText; setting it to the cell's own foreground keeps the
    // column colours on selected rows.
    if (fg.canConvert<QColor>()) option->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
    // Clearing HasFocus removes the focus rectangle around the current cell.
    option->state &= ~QStyle::State_HasFocus;
}
