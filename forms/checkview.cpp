/*
 * Runs the design check on the workspace and shows it two ways: a grid of small per-panel bar
 * charts in a scroll area, and a warning table beside it. takeoffChanged marks the result dirty
 * and, while the view is shown, defers one refresh to a zero-delay timer. refresh reruns
 * check::runCheck into result_, points the WarningModel at it, keeps the list's place, and
 * rebuilds the summary and the charts. Chart tiles are made lazily by layoutCharts for the rows in
 * sight, and they are laid out again on viewport resize or scroll. "調整案…" on a tile or a list line
 * maps to a panel index, and requestProposal emits its TR and name.
 */
#include "checkview.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <functional>

#include "model/numbers.h"
#include "window/workspace.h"

using namespace vantrel;

namespace {

// The length is passed explicitly, so the view need not be null-terminated.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// kUvwColor is used as the bar set's selected colour, which is how the uncompared load is greyed.
// kOverColor also marks warning rows over the limit.
const QColor kBarColor(48, 112, 192), kOverColor(208, 64, 64), kUvwColor(150, 150, 150),
    kLimitColor(160, 0, 0);
// Tile size and gap in pixels. layoutCharts, showEvent and the chart area's minimum width all
// derive their geometry from these.
constexpr int kTileWidth = 240, kTileHeight = 198, kTileGap = 6;

}  // namespace

// One panel's chart: its phase loads in kVA as bars, the compared ones coloured by the
// verdict and the others in grey, and a dashed line the tallest compared bar must stay under: the
// smallest compared load plus the largest spread the limit allows.
class PanelChart : public QChartView {
public:
    // The view gets its chart when it is made: a chart set later would leave the empty one
    // the view made for itself behind, never deleted.
    explicit PanelChart(QWidget* parent) : QChartView(new QChart, parent) {
        chart_ = chart();
        chart_->legend()->hide();
        chart_->setAnimationOptions(QChart::NoAnimation);
        chart_->setMargins(QMargins(2, 2, 2, 2));
        chart_->setBackgroundRoundness(0);
        QFont title = font();
        title.setPixelSize(12);
        title.setBold(true);
        chart_->setTitleFont(title);
        // A single bar set holds every load. Per-bar colouring comes from selecting a bar, not
        // from separate sets.
        set_ = new QBarSet(QString());
        set_->setSelectedColor(kUvwColor);
        bars_ = new QBarSeries;
        bars_->setBarWidth(0.6);
        bars_->append(set_);
        limit_ = new QLineSeries;
        QPen pen(kLimitColor);
        pen.setWidth(2);
        pen.setStyle(Qt::DashLine);
        limit_->setPen(pen);
        chart_->addSeries(bars_);
        chart_->addSeries(limit_);
        axisX_ = new QBarCategoryAxis;
        axisY_ = new QValueAxis;
        axisY_->setLabelFormat("%g");
        axisY_->setTitleText("kVA");
        QFont small = font();
        small.setPixelSize(10);
        axisX_->setLabelsFont(small);
        axisX_->setTitleFont(small);
        axisY_->setLabelsFont(small);
        axisY_->setTitleFont(small);
        chart_->addAxis(axisX_, Qt::AlignBottom);
        chart_->addAxis(axisY_, Qt::AlignLeft);
        // Both series share both axes, so the limit line's x coordinates are in category units:
        // bar k is centred at x = k.
        for (QAbstractSeries* s :
             {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(limit_)}) {
            s->attachAxis(axisX_);
            s->attachAxis(axisY_);
        }
        setRenderHint(QPainter::Antialiasing);
        // The plot moves when the button's strip comes or goes: paint the small tile whole.
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        // The button's position below is computed from this fixed size.
        setFixedSize(kTileWidth, kTileHeight);

        // "調整案…": on the tile of a panel over its limit, and in its menu for any panel.
        propose_ = new QToolButton(this);
        propose_->setObjectName("ChartPropose");
        propose_->setText(QString::fromUtf8("調整案…"));
        propose_->setToolTip(QString::fromUtf8("不平衡率を限度内にする回路の変更案を表示します"));
        QFont buttonFont = font();
        buttonFont.setPixelSize(11);
        propose_->setFont(buttonFont);
        propose_->adjustSize();
        propose_->move(kTileWidth - propose_->width() - 3, kTileHeight - propose_->height() - 3);
        propose_->hide();
        // onPropose may be empty; the click then does nothing.
        connect(propose_, &QToolButton::clicked, this, [this] {
            if (onPropose) onPropose();
        });
        setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is offered on every tile, whether or not the panel is over its limit, while the
        // button shows only when it is over.
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            QMenu menu;
            QAction* action = menu.addAction(QString::fromUtf8("調整案…"));
            action->setObjectName("ChartProposeItem");
            // exec blocks and returns the chosen action, or null when the menu is dismissed.
            if (menu.exec(mapToGlobal(at)) == action && onPropose) onPropose();
        });
    }

    // Set by CheckView to ask for the proposal of this tile's panel index.
    std::function<void()> onPropose;

    void showPanel(const check::PanelBalance& p) {
        const check::Balance& b = p.balance;
        const bool three = b.wiring == check::Wiring::ThreePhase3W;
        QStringList categories = {"R-S", "S-T", "R-T"};
        // Loads are divided by 1000 to match the kVA axis; the limit line's spread is scaled the
        // same way.
        QList<qreal> values = {p.loads.rs / 1000, p.loads.st / 1000, p.loads.rt / 1000};
        if (three) {
            categories << "UVW";
            values << p.loads.uvw / 1000;
        }
        // No percentage gives a dash; otherwise the over flag picks 超過 or 適合.
        const QString verdict = !b.percent ? QString("—") : b.over ? QString("超過") : QString("適合");
        const QString name = qs(p.panel.empty() ? std::string("(盤名なし)") : p.panel);
        const QString title = name + "  " + qs(check::formatPercent(b.percent)) + "%/" +
                              qs(formatGeneral(b.limit)) + "% " + verdict;
        // Under the bars: the system and what decided it (the TR's name or the entries).
        const QString system = qs(check::wiringText(b.wiring)) + QString::fromUtf8("：") + qs(p.system.basis);
        // Nothing visible changed, so the series and axes are left alone. This keeps a refresh of
        // hundreds of tiles cheap.
        if (title == title_ && system == axisX_->titleText() && categories == axisX_->categories() &&
            values == values_)
            return;
        // The button of a panel over its limit takes a strip of its own under the system.
        propose_->setVisible(b.over);
        // The bottom margin grows by the button's height so the axis title is not painted under
        // the button.
        chart_->setMargins(QMargins(2, 2, 2, b.over ? propose_->height() + 2 : 2));
        title_ = title;
        axisX_->setTitleText(system);
        setToolTip(system);
        values_ = values;
        chart_->setTitle(title);
        chart_->setTitleBrush(b.over ? kOverColor : palette().color(QPalette::WindowText));
        // The old values are cleared before the new ones are appended, since the count can change
        // from 3 to 4 when the wiring changes.
        set_->remove(0, set_->count());
        set_->append(values);
        set_->setColor(b.over ? kOverColor : kBarColor);
        // The loads the figure does not compare are grey: R-T on a single-phase panel, UVW on
        // a three-phase one.
        set_->deselectAllBars();
        // Index 2 is R-T and index 3 is UVW. The selected colour set in the constructor greys that
        // bar.
        set_->selectBar(three ? 3 : 2);
        axisX_->setCategories(categories);
        // The compared loads: R-S and S-T on a single-phase panel, R-S, S-T and R-T on a
        // three-phase one.
        const int compared = three ? 3 : 2;
        // Example: single-phase, R-S 12 and S-T 9 kVA, allowedSpread 1500 VA. low is 9 and the
        // line sits at 10.5. It runs from x -0.4 to 1.4, just past both 0.6-wide bars.
        const double low = *std::min_element(values.begin(), values.begin() + compared);
        const double line = low + b.allowedSpread / 1000;
        limit_->replace(QList<QPointF>{{-0.4, line}, {compared - 0.6, line}});
        limit_->setVisible(bool(b.percent));
        // The line counts toward the axis top only when it is shown. The 10% headroom keeps the
        // tallest bar off the edge, and an all-zero panel gets 0..1 rather than an empty range.
        const double top = std::max(*std::max_element(values.begin(), values.end()), b.percent ? line : 0.0);
        axisY_->setRange(0, top > 0 ? top * 1.1 : 1);
        axisY_->applyNiceNumbers();
    }

private:
    QChart* chart_;
    QBarSet* set_;
    QBarSeries* bars_;
    QLineSeries* limit_;
    QBarCategoryAxis* axisX_;
    QValueAxis* axisY_;
    QToolButton* propose_;
    QString title_;
    QList<qreal> values_;
};

void WarningModel::setResult(const check::CheckResult* result) {
    // The reset brackets the pointer change so views drop rows of the old result before reading
    // the new one.
    beginResetModel();
    result_ = result;
    endResetModel();
}

int WarningModel::rowCount(const QModelIndex& parent) const {
    // A flat table: child indices and a missing result both give no rows.
    return parent.isValid() || !result_ ? 0 : int(result_->warnings.size());
}

int WarningModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

QVariant WarningModel::data(const QModelIndex& index, int role) const {
    if (!result_ || !index.isValid() || index.row() >= int(result_->warnings.size())) return {};
    const check::Warning& w = result_->warnings[std::size_t(index.row())];
    // Every column of an over-limit warning is drawn in red.
    if (role == Qt::ForegroundRole) return w.overLimit ? QVariant(kOverColor) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Kind:
            return qs(check::kindText(w.kind));
        case Row:
            return w.row;
        case EntryNo:
            return qs(textOf(w.entryNo));
        case Place:
            return qs(textOf(w.place));
        case Panel:
            return qs(textOf(w.panel));
        case Circuit:
            return qs(textOf(w.circuit));
        case Text:
            return qs(check::describe(w));
        default:
            return {};
    }
}

QVariant WarningModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The order matches the Column enum, seven entries for COLUMNS.
    static const char* const headers[] = {"種別", "行", "No.", "場所", "盤名称", "回路番号", "内容"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMNS)
        return {};
    return QString::fromUtf8(headers[section]);
}

CheckView::CheckView(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName("CheckView");
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    summary_ = new QLabel(top);
    summary_->setObjectName("CheckSummary");
    auto* copy = new QPushButton(QString::fromUtf8("クリップボードへコピー"), top);
    copy->setObjectName("CheckCopy");
    copy->setFocusPolicy(Qt::NoFocus);
    topLayout->addWidget(summary_, 1);
    topLayout->addWidget(copy);

    chartArea_ = new QScrollArea(this);
    chartArea_->setObjectName("CheckCharts");
    // The pane is not resized by the scroll area; layoutCharts sets its size from the tile count
    // and columns.
    chartArea_->setWidgetResizable(false);
    chartPane_ = new QWidget;
    chartArea_->setWidget(chartPane_);
    // The filter catches viewport resizes, which change how many columns fit.
    chartArea_->viewport()->installEventFilter(this);
    // Scrolling brings new rows into sight, so layoutCharts creates their tiles.
    connect(chartArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutCharts(); });

    model_ = new WarningModel(this);
    list_ = new QTableView(this);
    list_->setObjectName("CheckList");
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(22);
    list_->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first six columns; the last column, the text, stretches.
    const int widths[] = {76, 50, 50, 100, 80, 64};
    for (int c = 0; c < 6; ++c) list_->setColumnWidth(c, widths[c]);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    // Charts on the left, at least one tile wide, the list on the right.
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName("CheckSplit");
    split_->addWidget(chartArea_);
    split_->addWidget(list_);
    // At least one tile, its two gaps and the vertical scrollbar.
    chartArea_->setMinimumWidth(kTileWidth + 2 * kTileGap +
                                chartArea_->verticalScrollBar()->sizeHint().width());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(split_, 1);

    menu_ = new QMenu(this);
    proposeLine_ = menu_->addAction(QString::fromUtf8("調整案…"));
    proposeLine_->setObjectName("CheckPropose");
    connect(proposeLine_, &QAction::triggered, this,
            [this] { requestProposal(panelOfLine(list_->currentIndex().row())); });
    menu_->addSeparator();
    // all = true copies the balance table and every warning; false copies the selected rows only.
    auto copyTo = [this](bool all) { QGuiApplication::clipboard()->setText(copyText(all)); };
    QAction* range = menu_->addAction(QString::fromUtf8("クリップボードへコピー(範囲)"));
    range->setObjectName("CheckCopyRange");
    QAction* whole = menu_->addAction(QString::fromUtf8("クリップボードへコピー(全部)"));
    whole->setObjectName("CheckCopyAll");
    connect(range, &QAction::triggered, this, [copyTo] { copyTo(false); });
    connect(whole, &QAction::triggered, this, [copyTo] { copyTo(true); });
    connect(copy, &QPushButton::clicked, this, [copyTo] { copyTo(true); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = list_->indexAt(at);
        // A right-click on a row makes it current so the menu acts on it. A click on empty space
        // keeps the previous current row.
        if (index.isValid()) list_->setCurrentIndex(index);
        // The item is disabled when the line maps to no single panel.
        proposeLine_->setEnabled(panelOfLine(list_->currentIndex().row()) >= 0);
        menu_->popup(list_->viewport()->mapToGlobal(at));
    });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Guards against a stale index if the result shrank.
        if (index.isValid() && index.row() < int(result_.warnings.size()))
            emit warningActivated(result_.warnings[std::size_t(index.row())]);
    });
}

CheckView::~CheckView() = default;

void CheckView::takeoffChanged() {
    dirty_ = true;
    // While hidden, dirty_ stays set and showEvent refreshes. scheduled_ folds many calls into one
    // pending timer.
    if (!isVisible() || scheduled_) return;
    // After the command's own repaint; many commands in a row check once.
    scheduled_ = true;
    // A zero-delay timer runs once the current events are handled. With this as context, it is
    // dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        // Checked again because the view may have been hidden or already refreshed meanwhile.
        if (dirty_ && isVisible()) refresh();
    });
}

void CheckView::refresh() {
    // Keep the user's place in the list across the new result.
    const int scroll = list_->verticalScrollBar()->value();
    const int current = list_->currentIndex().row();
    result_ = check::runCheck(ws_);
    dirty_ = false;
    model_->setResult(&result_);
    const int rows = int(result_.warnings.size());
    // The old row is clamped to the new size: row 7 with 5 warnings becomes row 4.
    if (current >= 0 && rows > 0) list_->setCurrentIndex(model_->index(std::min(current, rows - 1), 0));
    list_->verticalScrollBar()->setValue(scroll);

    const long over = std::count_if(result_.panels.begin(), result_.panels.end(),
                                    [](const check::PanelBalance& p) { return p.balance.over; });
    const long overWarnings = std::count_if(result_.warnings.begin(), result_.warnings.end(),
                                            [](const check::Warning& w) { return w.overLimit; });
    summary_->setText(QString::fromUtf8("盤 %1 面（不平衡率の超過 %2 面）　警告 %3 件（うち限度超過 %4 件）")
                          .arg(result_.panels.size())
                          .arg(over)
                          .arg(rows)
                          .arg(overWarnings));
    updateCharts();
}

void CheckView::updateCharts() {
    // Tiles that stand for panels no longer there go; the others show their panel anew.
    const std::size_t n = result_.panels.size();
    // Tiles are kept by index: tile i shows panel i of the new result. Only the surplus beyond the
    // new count is deleted, and new slots stay null until in sight.
    for (std::size_t i = n; i < charts_.size(); ++i) delete charts_[i];
    charts_.resize(n, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        if (charts_[i]) charts_[i]->showPanel(result_.panels[i]);
    // Zero never equals a computed column count, so layoutCharts resizes the pane and moves every
    // existing tile.
    chartColumns_ = 0;  // lay out anew
    layoutCharts();
}

// Places the tiles in rows as wide as the pane, and makes the tiles in sight: a take-off of
// hundreds of panels makes its charts as they are scrolled to.
void CheckView::layoutCharts() {
    const int step = kTileWidth + kTileGap, rowStep = kTileHeight + kTileGap;
    // Example: a 500 px viewport gives (500 - 6) / 246 = 2 columns. A narrower one still gets 1.
    const int columns = std::max(1, (chartArea_->viewport()->width() - kTileGap) / step);
    const int n = int(charts_.size());
    if (columns != chartColumns_) {
        chartColumns_ = columns;
        // Ceiling division: 5 tiles in 2 columns make 3 rows.
        const int rows = (n + columns - 1) / columns;
        chartPane_->resize(columns * step + kTileGap, rows * rowStep + kTileGap);
        for (int i = 0; i < n; ++i)
            if (charts_[std::size_t(i)])
                charts_[std::size_t(i)]->move(kTileGap + i % columns * step,
                                              kTileGap + i / columns * rowStep);
    }
    const int top = chartArea_->verticalScrollBar()->value(), bottom = top + chartArea_->viewport()->height();
    // Example: scroll 300, height 400, rowStep 204. firstRow is 294 / 204 = 1 and lastRow is 700 /
    // 204 = 3, so rows 1 to 3 get tiles.
    const int firstRow = std::max(0, (top - kTileGap) / rowStep), lastRow = bottom / rowStep;
    for (int i = firstRow * columns; i < std::min(n, (lastRow + 1) * columns); ++i) {
        // A reference into the vector, so the new tile is stored in its slot.
        PanelChart*& tile = charts_[std::size_t(i)];
        if (tile) continue;
        tile = new PanelChart(chartPane_);
        // i is an index into result_.panels. After a later refresh it may name another panel or
        // none; requestProposal ignores indices out of range.
        tile->onPropose = [this, i] { requestProposal(i); };
        tile->showPanel(result_.panels[std::size_t(i)]);
        // Placed with the current column count. Tiles made earlier are moved by the loop above
        // when the count changes.
        tile->move(kTileGap + i % columns * step, kTileGap + i / columns * rowStep);
        tile->show();
    }
}

QString CheckView::copyText(bool all) const {
    if (all) return qs(check::checkText(result_, "\r\n"));
    std::vector<int> rows;
    // selectedRows follows selection order. Sorting makes the text follow the list's order.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return qs(check::warningText(result_, rows, "\r\n"));
}

int CheckView::panelOfLine(int row) const {
    if (row < 0 || row >= int(result_.warnings.size())) return -1;
    const check::Warning& w = result_.warnings[std::size_t(row)];
    const int panels = int(result_.panels.size());
    // Imbalance lines carry no usable panel reference, so they are matched by position.
    if (w.kind == check::Kind::Imbalance) {
        // The panel lines come in the order of the panels over their limit.
        int k = 0;
        // k counts the earlier imbalance lines. The post-decrement then picks the k-th panel over
        // its limit: for row 2 after an imbalance line at row 1, and panels over at 0, 3 and 5, k
        // is 1 and panel 3 is returned.
        for (int i = 0; i < row; ++i) k += result_.warnings[std::size_t(i)].kind == check::Kind::Imbalance;
        for (int p = 0; p < panels; ++p)
            if (result_.panels[std::size_t(p)].balance.over && k-- == 0) return p;
        return -1;
    }
    // Other lines are matched by panel name. No match gives -1.
    const std::string name = textOf(w.panel);
    int found = -1;
    for (int p = 0; p < panels; ++p) {
        if (result_.panels[std::size_t(p)].panel != name) continue;
        if (found >= 0) return -1;  // the same name under two TRs
        found = p;
    }
    return found;
}

void CheckView::requestProposal(int panel) {
    // -1 from panelOfLine and stale tile indices are ignored.
    if (panel < 0 || panel >= int(result_.panels.size())) return;
    const check::PanelBalance& p = result_.panels[std::size_t(panel)];
    emit proposalRequested(p.tr, p.panel);
}

void CheckView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The property on the splitter makes this sizing happen once, on the first show with a real
    // width.
    if (!split_->property("sized").toBool() && width() > 0) {
        split_->setProperty("sized", true);
        // As many whole tiles as fit in two fifths of the width; the list takes the rest.
        const int extra = 2 * kTileGap + chartArea_->verticalScrollBar()->sizeHint().width() + 4;
        // Example: width 1500 and a 16 px scrollbar. extra is 32, and (600 - 32) / 246 gives 2
        // tiles, so the charts get 524 px.
        const int tiles = std::max(1, (width() * 2 / 5 - extra) / (kTileWidth + kTileGap));
        const int charts = tiles * (kTileWidth + kTileGap) + extra;
        split_->setSizes({charts, width() - charts});
    }
    // Applies changes that arrived while hidden.
    if (dirty_) refresh();
}

bool CheckView::eventFilter(QObject* watched, QEvent* e) {
    // Only resizes of the chart viewport are watched. The event is passed on, never consumed.
    if (watched == chartArea_->viewport() && e->type() == QEvent::Resize) layoutCharts();
    return QWidget::eventFilter(watched, e);
}
