/*
 * Answers Qt's item-model queries for one workspace table by reading cells, colours and alignment
 * from the workspace on every call. It shifts model rows by one, so table row 0 stays in the
 * horizontal header and never scrolls. Nothing is cached here, so reset() only has to tell the
 * attached views to read everything again.
 */
#include "gridmodels.h"

#include <QApplication>
#include <QPalette>

#include "window/cellstyle.h"

using vantrel::Align;

GridModel::GridModel(vantrel::Workspace& ws, int table, QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), table_(table) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The table's count includes the header row, hence the minus one; e.g. 11 table rows give 10
    // model rows. std::max keeps a table with no rows at 0 rather than −1.
    return std::max(0, ws_.grid(table_).rowCount() - 1);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return ws_.grid(table_).colCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column();
    // Model row 0 is table row 1; every workspace call below takes the table row.
    const int row = index.row() + 1;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(vantrel::displayText(ws_, table_, col, row));
        case Qt::ForegroundRole:
            return rgb(vantrel::displayColor(ws_, table_, col, row));
        case Qt::BackgroundRole:
            // The highlighted row keeps the selection colour, so its white text stays readable.
            if (row == ws_.highlightRow[table_]) return QApplication::palette().color(QPalette::Highlight);
            return rgb(vantrel::dataBackground(table_));
        case Qt::TextAlignmentRole: {
            const auto align = vantrel::cellStyle(ws_, table_, col).align;
            // Left and Centre map directly; every other alignment, Right included, falls through
            // to AlignRight.
            const Qt::Alignment h = align == Align::Left     ? Qt::AlignLeft
                                    : align == Align::Centre ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        // The vertical header numbers its sections from 1, so they match table rows rather than
        // model rows.
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            // A column's header caption is the cell of that column in table row 0.
            return QString::fromStdString(ws_.grid(table_).cell(section, 0));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

// The base colours follow the system button colour and the table look's text colour; RegistryModel
// overrides both.
QColor GridModel::headerBackground() const { return QApplication::palette().color(QPalette::Button); }

QColor GridModel::headerText() const { return rgb(ws_.look(table_).textColor); }

// An empty begin/end pair: the workspace has already changed, and the views drop their rows and
// query rowCount and data again.
void GridModel::reset() {
    beginResetModel();
    endResetModel();
}

QColor RegistryModel::headerBackground() const { return QColor(0, 0, 128); }

QColor RegistryModel::headerText() const { return Qt::white; }
