/*
 * Shows a phase-balance proposal for one panel and lets the user choose which of its changes to
 * apply. BalanceDialog asks rebalance::propose() for proposals using the chosen mode and change
 * limit, keeps the first one in full_, and gives ChangeModel a pointer to it. ChangeModel lists
 * one checkable row per change, all ticked at first, and signals when the ticks change.
 * showChosen() then builds shown_ from the ticked rows and redraws the figures, the HTML sums
 * table and the bar chart from it. Any change of mode or limit reruns the whole proposal, which
 * resets every tick.
 */
#include "balancedialog.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "model/columns.h"
#include "model/numbers.h"

using namespace vantrel;

namespace {

// Passes an explicit length, so views that are not zero-terminated convert correctly.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// index must be a valid position in kCircuitTypes.
QString phase(int index) { return qs(kCircuitTypes[std::size_t(index)]); }

// NoLoad, and any outcome not listed, is shown as a dash.
QString outcomeText(const rebalance::Proposal& p) {
    switch (p.outcome) {
        case rebalance::Outcome::Within:
            return QString::fromUtf8("限度内");
        case rebalance::Outcome::Fitted:
            return QString::fromUtf8("調整で限度内");
        case rebalance::Outcome::CannotFit:
            return QString::fromUtf8("限度内にできません");
        case rebalance::Outcome::NoLoad:
            break;
    }
    return QString::fromUtf8("—");
}

QString percentText(const check::Balance& b) { return qs(check::formatPercent(b.percent)) + "%"; }

// Bars before the change are grey and bars after are blue, turning red when the result is over its
// limit.
const QColor kBeforeColor(150, 150, 150), kAfterColor(48, 112, 192), kOverColor(208, 64, 64);

}  // namespace

// Stores the pointer, not a copy, so the proposal must outlive the model's use of it. Every row
// starts ticked, and null gives an empty table.
void ChangeModel::setProposal(const rebalance::Proposal* proposal) {
    beginResetModel();
    proposal_ = proposal;
    ticked_.assign(proposal ? proposal->changes.size() : 0, 1);
    endResetModel();
}

// Returns the indices of the ticked rows in ascending order; these are the indices withChanges()
// is given.
std::vector<int> ChangeModel::chosen() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < ticked_.size(); ++i)
        if (ticked_[i]) out.push_back(int(i));
    return out;
}

// Only number exchanges pair up. The partner is the row that moves the other circuit back, so if
// row 0 moves 3 to 7 and row 2 moves 7 to 3, partnerOf(0) is 2. Otherwise it returns -1.
int ChangeModel::partnerOf(int row) const {
    if (!proposal_ || proposal_->method != rebalance::Method::NumberExchange) return -1;
    const rebalance::Change& c = proposal_->changes[std::size_t(row)];
    for (std::size_t i = 0; i < proposal_->changes.size(); ++i) {
        const rebalance::Change& o = proposal_->changes[i];
        if (int(i) != row && o.circuit == c.newCircuit && o.newCircuit == c.circuit) return int(i);
    }
    return -1;
}

int ChangeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !proposal_ ? 0 : int(proposal_->changes.size());
}

int ChangeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

QVariant ChangeModel::data(const QModelIndex& index, int role) const {
    if (!proposal_ || !index.isValid() || index.row() >= rowCount()) return {};
    const rebalance::Change& c = proposal_->changes[std::size_t(index.row())];
    // Only the Use column carries a check box; the other columns serve display text, plus right
    // alignment for the numeric ones.
    if (role == Qt::CheckStateRole && index.column() == Use)
        return ticked_[std::size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == Va || index.column() == Entries))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Circuit:
            return qs(textOf(c.circuit));
        case From:
            return phase(c.from);
        case To:
            return phase(c.to);
        case NewCircuit:
            return qs(textOf(c.newCircuit));
        case Va:
            return qs(formatGeneral(c.va));
        case Entries:
            return c.entries;
        default:
            return {};
    }
}

// A check box toggle reaches here even under NoEditTriggers. The row and its exchange partner are
// set together, so an exchange is never half applied. choiceChanged is emitted once, after both
// rows are updated.
bool ChangeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!proposal_ || !index.isValid() || index.column() != Use || role != Qt::CheckStateRole) return false;
    const char on = value.toInt() == Qt::Checked;
    for (int row : {index.row(), partnerOf(index.row())}) {
        if (row < 0) continue;
        ticked_[std::size_t(row)] = on;
        emit dataChanged(this->index(row, Use), this->index(row, Use), {Qt::CheckStateRole});
    }
    emit choiceChanged();
    return true;
}

// Marks only the Use column as checkable.
Qt::ItemFlags ChangeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Use) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ChangeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The order of these headers must follow the column enum, because headerData() indexes this
    // array by section.
    static const char* const headers[] = {
        "適用", "回路番号", "変更前の相", "変更後の相", "変更後の回路番号", "容量(VA)", "件数"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMNS)
        return {};
    return QString::fromUtf8(headers[section]);
}

// The panel's options are kept in options_; propose() overwrites their mode and maxChanges fields
// on each run.
BalanceDialog::BalanceDialog(const Project& doc, const rebalance::Options& panel, QWidget* parent)
    : QDialog(parent), doc_(doc), options_(panel) {
    setObjectName("BalanceDialog");
    setWindowTitle(QString::fromUtf8("相バランス調整 — 盤 ") + qs(panel.panel.value_or("")));

    // What to look for: the mode and the most circuits to change.
    auto* ask = new QWidget(this);
    auto* askLayout = new QHBoxLayout(ask);
    askLayout->setContentsMargins(0, 0, 0, 0);
    mode_ = new QButtonGroup(this);
    auto* fewest = new QRadioButton(QString::fromUtf8("変更回路数を最小"), ask);
    fewest->setObjectName("BalanceFewest");
    auto* minimize = new QRadioButton(QString::fromUtf8("不平衡率を最小"), ask);
    minimize->setObjectName("BalanceMinimize");
    // The button ids are the Mode values, so propose() can convert checkedId() straight back into
    // a Mode.
    mode_->addButton(fewest, int(rebalance::Mode::Fewest));
    mode_->addButton(minimize, int(rebalance::Mode::Minimize));
    fewest->setChecked(true);
    limit_ = new QSpinBox(ask);
    limit_->setObjectName("BalanceMaxChanges");
    // 0 shows as "no limit", and propose() turns it into -1.
    limit_->setRange(0, 999);
    limit_->setSpecialValueText(QString::fromUtf8("制限なし"));
    askLayout->addWidget(fewest);
    askLayout->addWidget(minimize);
    askLayout->addSpacing(16);
    askLayout->addWidget(new QLabel(QString::fromUtf8("変更回路数の上限"), ask));
    askLayout->addWidget(limit_);
    askLayout->addStretch(1);

    // The figures before and after, as numbers and as bars side by side.
    method_ = new QLabel(this);
    method_->setObjectName("BalanceMethod");
    sums_ = new QLabel(this);
    sums_->setObjectName("BalanceSums");
    sums_->setTextFormat(Qt::RichText);
    percent_ = new QLabel(this);
    percent_->setObjectName("BalancePercent");
    optimal_ = new QLabel(this);
    optimal_->setObjectName("BalanceOptimal");
    held_ = new QLabel(this);
    held_->setObjectName("BalanceHeld");
    held_->setWordWrap(true);
    held_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note_ = new QLabel(this);
    note_->setObjectName("BalanceNote");
    note_->setWordWrap(true);

    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    beforeSet_ = new QBarSet(QString::fromUtf8("変更前"));
    beforeSet_->setColor(kBeforeColor);
    afterSet_ = new QBarSet(QString::fromUtf8("変更後"));
    afterSet_->setColor(kAfterColor);
    auto* bars = new QBarSeries;
    bars->append(beforeSet_);
    bars->append(afterSet_);
    chart_->addSeries(bars);
    // After the change, the tallest compared bar must stay under this line.
    limitLine_ = new QLineSeries;
    limitLine_->setName(QString::fromUtf8("変更後の限度"));
    QPen pen(QColor(160, 0, 0));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    limitLine_->setPen(pen);
    chart_->addSeries(limitLine_);
    axisX_ = new QBarCategoryAxis;
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat("%g");
    axisY_->setTitleText("kVA");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    bars->attachAxis(axisX_);
    bars->attachAxis(axisY_);
    limitLine_->attachAxis(axisX_);
    limitLine_->attachAxis(axisY_);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    auto* chartView = new QChartView(chart_, this);
    chartView->setObjectName("BalanceChart");
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMinimumSize(300, 220);

    // Rows are selected whole, and text cannot be edited; only the Use check boxes change the
    // table.
    model_ = new ChangeModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("BalanceChanges");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(22);
    const int widths[] = {40, 64, 78, 78, 110, 72, 48};
    for (int c = 0; c < ChangeModel::COLUMNS; ++c) table_->setColumnWidth(c, widths[c]);
    table_->setMinimumWidth(500);

    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(QString::fromUtf8("適用"), QDialogButtonBox::AcceptRole);
    apply_->setObjectName("BalanceApply");
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BalanceCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* facts = new QVBoxLayout;
    facts->addWidget(method_);
    facts->addWidget(sums_);
    facts->addWidget(percent_);
    facts->addWidget(optimal_);
    facts->addWidget(chartView, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(facts, 2);
    middle->addWidget(table_, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ask);
    layout->addLayout(middle, 1);
    layout->addWidget(held_);
    layout->addWidget(note_);
    layout->addWidget(buttons);

    // The first proposal is made before the connections exist, so building the widgets triggers no
    // extra runs. Each later mode click or spin step reruns propose().
    propose();
    connect(mode_, &QButtonGroup::idClicked, this, [this] { propose(); });
    connect(limit_, &QSpinBox::valueChanged, this, [this] { propose(); });
    connect(model_, &ChangeModel::choiceChanged, this, [this] { showChosen(); });
    resize(1040, 540);
}

BalanceDialog::~BalanceDialog() = default;

// Reads the mode and the limit, runs the search under a wait cursor, takes the first proposal (or
// an empty one) and resets all ticks through setProposal().
void BalanceDialog::propose() {
    options_.mode = rebalance::Mode(mode_->checkedId());
    options_.maxChanges = limit_->value() == 0 ? -1 : limit_->value();
    // A large three-phase panel takes a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even if rebalance::propose() throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    rebalance::Result result = rebalance::propose(doc_, options_);
    full_ = result.proposals.empty() ? rebalance::Proposal{} : std::move(result.proposals.front());
    model_->setProposal(&full_);
    showChosen();
}

void BalanceDialog::showChosen() {
    const std::vector<int> chosen = model_->chosen();
    // With every row ticked, the full proposal is shown as is. Otherwise it is rebuilt from the
    // chosen rows; for example, unticking row 1 of 4 passes {0, 2, 3} to withChanges().
    shown_ = chosen.size() == full_.changes.size() ? full_ : rebalance::withChanges(full_, chosen);
    const rebalance::Proposal& p = shown_;
    // Three-phase three-wire adds a UVW column to the table and a UVW bar to the chart.
    const bool three = p.system.wiring == check::Wiring::ThreePhase3W;

    method_->setText(QString::fromUtf8("%1（%2）　調整方法: %3　変更回路数: %4 / 動かせる回路 %5")
                         .arg(qs(check::wiringText(p.system.wiring)), qs(p.system.basis),
                              qs(rebalance::methodText(p.method)))
                         .arg(p.circuitsChanged())
                         .arg(p.movable));

    // Phase sums in VA, a row before and a row after.
    QString html =
        "<table cellspacing=0 cellpadding=3 border=1 style='border-collapse:collapse'><tr><th></th>";
    QStringList heads = {"R-S相", "S-T相", "R-T相"};
    if (three) heads << "UVW相";
    heads << "合計(VA)"
          << "不平衡率";
    for (const QString& h : heads) html += "<th>" + h + "</th>";
    html += "</tr>";
    // Builds one table row from the phase sums and the balance. The unbalance cell turns red when
    // that balance is over its limit.
    const auto row = [&](const char* name, const check::PhaseLoads& l, const check::Balance& b) {
        std::vector<double> values = {l.rs, l.st, l.rt};
        if (three) values.push_back(l.uvw);
        QString r = "<tr><th>" + QString::fromUtf8(name) + "</th>";
        for (double v : values) r += "<td align=right>" + qs(formatGeneral(v)) + "</td>";
        r += "<td align=right>" + qs(formatGeneral(b.total)) + "</td>";
        r += QString("<td align=right%1>").arg(b.over ? QString(" style='color:#d04040'") : QString()) +
             percentText(b) + "</td></tr>";
        return r;
    };
    html += row("変更前", p.before, p.balanceBefore);
    html += row("変更後", p.after, p.balanceAfter);
    html += "</table>";
    sums_->setText(html);

    percent_->setText(QString::fromUtf8("不平衡率 %1 → %2（限度 %3%）　判定: %4")
                          .arg(percentText(p.balanceBefore), percentText(p.balanceAfter),
                               qs(formatGeneral(p.balanceAfter.limit)), outcomeText(p)));
    percent_->setStyleSheet(p.balanceAfter.over ? QString("color:#d04040") : QString());
    QString optimal;
    // When only some changes are ticked, the optimality claim of the full proposal no longer
    // holds, so this note replaces it.
    if (chosen.size() != full_.changes.size())
        optimal = QString::fromUtf8("最適性: 一部の変更のみ");
    else if (p.optimal)
        optimal = QString::fromUtf8("最適性: 最適");
    else
        optimal = QString::fromUtf8("最適性: 最良の案（最適とは限りません）");
    // A lower bound is appended only when it is non-zero.
    if (p.lowerBound)
        optimal += QString::fromUtf8("　不平衡率の下限 %1%").arg(qs(check::formatPercent(p.lowerBound)));
    optimal_->setText(optimal);

    QString held = QString::fromUtf8("動かさない回路: ");
    if (p.held.empty()) held += QString::fromUtf8("なし");
    for (std::size_t i = 0; i < p.held.size(); ++i) held += (i ? "\n" : "") + qs(p.held[i]);
    held_->setText(held);
    note_->setText(p.note.empty() ? QString() : QString::fromUtf8("備考: ") + qs(p.note));
    note_->setVisible(!p.note.empty());

    QStringList categories = {"R-S", "S-T", "R-T"};
    // The chart shows kVA, so the VA sums are divided by 1000.
    QList<qreal> before = {p.before.rs / 1000, p.before.st / 1000, p.before.rt / 1000};
    QList<qreal> after = {p.after.rs / 1000, p.after.st / 1000, p.after.rt / 1000};
    if (three) {
        categories << "UVW";
        before << p.before.uvw / 1000;
        after << p.after.uvw / 1000;
    }
    beforeSet_->remove(0, beforeSet_->count());
    beforeSet_->append(before);
    afterSet_->remove(0, afterSet_->count());
    afterSet_->append(after);
    afterSet_->setColor(p.balanceAfter.over ? kOverColor : kAfterColor);
    axisX_->setCategories(categories);
    // Only the first compared categories set the limit line. For example, after-bars of 10 and 12
    // kVA with an allowed spread of 3000 VA give a line at 13 kVA.
    const int compared = three ? 3 : 2;
    const double line =
        *std::min_element(after.begin(), after.begin() + compared) + p.balanceAfter.allowedSpread / 1000;
    // The line runs from -0.4 to compared - 0.6, so it spans the compared categories: for 2 it
    // goes from -0.4 to 1.4.
    limitLine_->replace(QList<QPointF>{{-0.4, line}, {compared - 0.6, line}});
    // The line is hidden when the after percentage is zero.
    limitLine_->setVisible(bool(p.balanceAfter.percent));
    // The axis top covers every bar and, when it is shown, the line, plus 10% headroom. When
    // everything is zero it falls back to 1 so the range is never empty.
    double top = p.balanceAfter.percent ? line : 0.0;
    for (qreal v : before + after) top = std::max(top, double(v));
    axisY_->setRange(0, top > 0 ? top * 1.1 : 1);
    axisY_->applyNiceNumbers();

    // Apply is enabled only when the shown proposal contains at least one change.
    apply_->setEnabled(!p.changes.empty());
}
