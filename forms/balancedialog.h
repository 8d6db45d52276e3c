#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

#include "rebalance/rebalance.h"

class QBarSet;
class QBarCategoryAxis;
class QButtonGroup;
class QChart;
class QLabel;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QTableView;
class QValueAxis;

namespace vantrel {
class Project;
}

// The changes of one proposal, one row per circuit, each with a checkbox: the rows ticked
// are the changes applied. The two circuits of a number exchange are ticked together.
class ChangeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Use, Circuit, From, To, NewCircuit, Va, Entries, COLUMNS };
    using QAbstractTableModel::QAbstractTableModel;

    void setProposal(const vantrel::rebalance::Proposal* proposal);
    // The indices of the ticked changes, in order.
    std::vector<int> chosen() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void choiceChanged();

private:
    // The change exchanging its number with `row`, or -1.
    int partnerOf(int row) const;

    const vantrel::rebalance::Proposal* proposal_ = nullptr;
    std::vector<char> ticked_;
};

// "相バランス調整 — 盤 L-1": the proposal for one panel. The mode and the most circuits to
// change ask for a new proposal; the changes can be unticked one by one, and the figures
// show what the ticked ones give. The dialog only reads the project: "適用" closes it
// accepted, and the caller applies chosen() as a step of its own.
class BalanceDialog : public QDialog {
    Q_OBJECT
public:
    // Throws std::invalid_argument when the options name no panel of the take-off.
    BalanceDialog(const vantrel::Project& doc, const vantrel::rebalance::Options& panel,
                  QWidget* parent = nullptr);
    ~BalanceDialog() override;

    // The proposal with the ticked changes only.
    const vantrel::rebalance::Proposal& chosen() const { return shown_; }
    const vantrel::rebalance::Proposal& full() const { return full_; }
    ChangeModel* changes() const { return model_; }

private:
    void propose();
    void showChosen();

    const vantrel::Project& doc_;
    vantrel::rebalance::Options options_;
    vantrel::rebalance::Proposal full_, shown_;
    ChangeModel* model_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QSpinBox* limit_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel *method_ = nullptr, *sums_ = nullptr, *percent_ = nullptr, *optimal_ = nullptr, *held_ = nullptr,
           *note_ = nullptr;
    QChart* chart_ = nullptr;
    QBarSet *beforeSet_ = nullptr, *afterSet_ = nullptr;
    QLineSeries* limitLine_ = nullptr;
    QBarCategoryAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QPushButton* apply_ = nullptr;
};
