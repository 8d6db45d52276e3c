#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <string>
#include <vector>

#include "check/designcheck.h"

class QChart;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTableView;

namespace vantrel {
class Workspace;
}

// The warning list of the design check: one row per warning, texts made when drawn.
class WarningModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Kind, Row, EntryNo, Place, Panel, Circuit, Text, COLUMNS };
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const vantrel::check::CheckResult* result);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const vantrel::check::CheckResult* result_ = nullptr;
};

class PanelChart;

// "設計チェック": a small bar chart per panel of its phase loads against the balance limit,
// and the warning list below. Reads the workspace only; a double click on a warning asks the
// main window to show that entry (warningActivated). The check runs again after every
// command (takeoffChanged), once the events of that command are handled and only while the
// view is shown.
class CheckView : public QWidget {
    Q_OBJECT
public:
    explicit CheckView(vantrel::Workspace& ws, QWidget* parent = nullptr);
    ~CheckView() override;

    // The take-off may have changed: check again when the event loop is free.
    void takeoffChanged();
    // Checks now.
    void refresh();

    const vantrel::check::CheckResult& result() const { return result_; }
    QTableView* list() const { return list_; }
    // The text of "クリップボードへコピー(範囲)" (the selected warnings) or "(全部)" (the
    // balance table and every warning): tab-separated, CR LF after every line.
    QString copyText(bool all) const;
    // The panel of the warning list's line `row` (an index into result().panels), or -1 when
    // the line names no panel of the result or more than one.
    int panelOfLine(int row) const;
    // Asks for the phase-balance proposal of the panel result().panels[panel].
    void requestProposal(int panel);

signals:
    void warningActivated(const vantrel::check::Warning& warning);
    // "調整案…" on a panel's tile or on a line of the list: the panel by its TR and name.
    void proposalRequested(const std::string& tr, const std::string& panel);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateCharts();
    void layoutCharts();

    vantrel::Workspace& ws_;
    vantrel::check::CheckResult result_;
    bool dirty_ = true, scheduled_ = false;
    QLabel* summary_ = nullptr;
    QSplitter* split_ = nullptr;
    QScrollArea* chartArea_ = nullptr;
    QWidget* chartPane_ = nullptr;
    std::vector<PanelChart*> charts_;  // one per panel, made when first in sight
    int chartColumns_ = 0;
    WarningModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* proposeLine_ = nullptr;  // "調整案…" in the list's menu
};
