#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "window/workspace.h"

// Table models over the workspace's five tables. Model row r is table row r + 1: row 0 of a
// table is its header row and is shown by the view's horizontal header, which does not
// scroll. Cells are read on demand, so a table of 100,000 rows costs nothing here; after a
// command the window resets the models.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(vantrel::Workspace& ws, int table, QObject* parent = nullptr);

    int table() const { return table_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Header row colours.
    virtual QColor headerBackground() const;
    virtual QColor headerText() const;

    void reset();

    static QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

protected:
    vantrel::Workspace& ws_;
    int table_;
};

// Registry table: navy header with white text.
class RegistryModel : public GridModel {
    Q_OBJECT
public:
    RegistryModel(vantrel::Workspace& ws, QObject* parent = nullptr) : GridModel(ws, 1, parent) {}
    QColor headerBackground() const override;
    QColor headerText() const override;
};

// Pickup table (the take-off).
class PickupModel : public GridModel {
    Q_OBJECT
public:
    PickupModel(vantrel::Workspace& ws, QObject* parent = nullptr) : GridModel(ws, 2, parent) {}
};

// The three summary tables: type summary (3), panel table (4), place summary (5).
class SummaryModel : public GridModel {
    Q_OBJECT
public:
    SummaryModel(vantrel::Workspace& ws, int table, QObject* parent = nullptr)
        : GridModel(ws, table, parent) {}
};
