#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>

#include "feeder/feeders.h"

class QLabel;
class QTableView;

namespace vantrel {
class Workspace;
}

// A table of the feeder calculation: one line per panel, per TR, per load type or per warning,
// texts made when drawn. The condition columns are editable; an edit goes to `edit` (row,
// column, text), which applies it or shows why not, and answers whether it was taken.
class FeederModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Panels, Transformers, DemandFactors, Warnings };
    using Edit = std::function<bool(int row, int col, const std::string& text)>;
    FeederModel(Kind kind, const vantrel::Workspace& ws, const vantrel::feeder::FeederResult& result,
                Edit edit, QObject* parent);

    // The result or the conditions changed: every line is drawn again.
    void reload();
    // The load types the demand factor table lists, in its order.
    const std::vector<std::string>& loadTypes() const { return loadTypes_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    Kind kind_;
    const vantrel::Workspace& ws_;
    const vantrel::feeder::FeederResult& result_;
    Edit edit_;
    std::vector<std::string> loadTypes_;
};

// "幹線計算": per panel its design current, main breaker, cable and drop, per TR its loading, the
// demand factors and the warnings. The design conditions are edited in place; each change is
// a step of the edit history (編集 › 元に戻す), like a change of the take-off.
// Computed again after every command, once the events of that command are handled and only
// while the view is shown. A double click on a warning asks the main window to show the entry
// (entryActivated with its row in the take-off).
class FeederView : public QWidget {
    Q_OBJECT
public:
    explicit FeederView(vantrel::Workspace& ws, QWidget* parent = nullptr);

    // The take-off or the conditions may have changed: compute again when the loop is free.
    void takeoffChanged();
    // Computes now.
    void refresh();

    const vantrel::feeder::FeederResult& result() const { return result_; }
    QTableView* panels() const { return panels_; }
    QTableView* transformers() const { return transformers_; }
    QTableView* demandFactors() const { return demand_; }
    QTableView* warnings() const { return warnings_; }

signals:
    void entryActivated(int row);
    // A condition was changed (one step of the edit history) and the view shows it; the
    // window names the step in its menu.
    void conditionsChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Applies one typed condition; a refused text is shown and changes nothing.
    bool apply(const std::function<void()>& edit);

    vantrel::Workspace& ws_;
    vantrel::feeder::FeederResult result_;
    bool dirty_ = true, scheduled_ = false;
    QLabel* summary_ = nullptr;
    FeederModel *panelModel_ = nullptr, *trModel_ = nullptr, *demandModel_ = nullptr,
                *warningModel_ = nullptr;
    QTableView *panels_ = nullptr, *transformers_ = nullptr, *demand_ = nullptr, *warnings_ = nullptr;
};
