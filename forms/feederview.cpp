/*
 * Presents a feeder calculation as four tables (panels, transformers, demand factors and
 * warnings), each a FeederModel of a different Kind over one FeederResult held by FeederView.
 * refresh recomputes that result from the workspace's tables and design conditions and then resets
 * all four models. Condition cells are editable: an edit goes through the model's Edit callback to
 * FeederView::apply, which records it as a step of the workspace's edit history and, on the next
 * event loop turn, recomputes and emits conditionsChanged. takeoffChanged only marks the view
 * dirty while it is hidden; showEvent catches up.
 */
#include "feederview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/columns.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "window/edithistory.h"
#include "window/feederwork.h"
#include "window/workspace.h"

using namespace vantrel;
using namespace vantrel::feeder;

namespace {

// The text is treated as UTF-8; the length is passed explicitly, so the view need not be
// null-terminated.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString general(double v) { return qs(formatGeneral(v)); }

// Grey marks a default the calculation took, red a value over its limit; red wins when both apply.
const QColor kDefaultColor(140, 140, 140), kOverColor(200, 40, 40);

// Columns of the panel table; the condition columns follow PanelField's order.
enum PanelColumn {
    // Column order of the panel table. PLength to PDropPercent (6 to 12) are the seven condition
    // columns, in PanelField order, so PanelField(column − 6) names the field: PCable (7) gives 1.
    PTr,
    PPanel,
    PSystem,
    PDemand,
    PDesign,
    PBreaker,
    PLength,
    PCable,
    PLaying,
    PWires,
    PRack,
    PAmbient,
    PDropPercent,
    PSize,
    PAllowed,
    PDecided,
    PDrop,
    PPermitted,
    PVerdict,
    PColumns
};
// The inclusive range of panel columns that are editable and take their header from
// panelFieldText.
constexpr int kFirstPanelField = PLength, kLastPanelField = PDropPercent;

// Columns of the TR table; the condition columns follow TransformerField's order.
enum TrColumn {
    // TSystem to TVolts (1 to 3) are the condition columns, in TransformerField order.
    TName,
    TSystem,
    TKva,
    TVolts,
    TPanels,
    TDemand,
    TLoading,
    TNext,
    TImbalance,
    TVerdict,
    TColumns
};
// The inclusive range of transformer columns that are editable and take their header from
// transformerFieldText.
constexpr int kFirstTrField = TSystem, kLastTrField = TVolts;

// Over limit wins; otherwise 適 when computed and 未計算 when not.
QString verdict(bool over, bool computed) {
    return QString::fromUtf8(over ? "超過" : (computed ? "適" : "未計算"));
}

// A value the user set, or else the default the calculation took, in grey.
struct Shown {
    // A cell's text, plus whether it is drawn grey as a default.
    QString text;
    bool isDefault = false;
};

// A value the user set is shown plain. Otherwise the fallback is shown grey, or, without one, an
// empty cell that is still marked as a default.
template <class T>
Shown setOr(const std::optional<T>& set, double fallback, bool hasFallback) {
    if (set) return {general(double(*set)), false};
    return {hasFallback ? general(fallback) : QString(), true};
}

// What a panel's condition cell shows. The panel counts as computed when the calculation recorded
// a used length. Length is never a default: it is blank until set. Cable and laying show the
// values the calculation used, grey when the panel has no conditions entry at all.
Shown panelCondition(const PanelFeeder& f, const PanelConditions* c, PanelField field) {
    const bool computed = f.used.length.has_value();
    switch (field) {
        case PanelField::Length:
            return {c && c->length ? general(*c->length) : QString(), false};
        case PanelField::Cable:
            return {qs(cableText(f.used.cable)), !c};
        case PanelField::Laying:
            return {qs(layingText(f.used.laying)), !c};
        case PanelField::ConduitWires:
            // The conduit wire default is shown only for conduit laying and the rack factor only
            // for rack laying; e.g. a panel laid on a rack shows an empty, grey wire count.
            return setOr(c ? c->conduitWires : std::nullopt, f.conduitWires,
                         computed && f.used.laying == Laying::Conduit);
        case PanelField::RackFactor:
            return setOr(c ? c->rackFactor : std::nullopt, f.rackFactor,
                         computed && f.used.laying == Laying::Rack);
        case PanelField::Ambient:
            return setOr(c ? c->ambient : std::nullopt, f.ambient, computed);
        case PanelField::PermittedDrop:
            return setOr(c ? c->permittedDrop : std::nullopt, f.permittedDropPercent, computed);
    }
    return {};
}

// The text a condition cell opens with: what the user set, never a default.
QString panelEditText(const PanelConditions* c, PanelField field) {
    // Without a conditions entry every editor opens empty.
    if (!c) return {};
    switch (field) {
        case PanelField::Length:
            return c->length ? general(*c->length) : QString();
        case PanelField::Cable:
            return qs(cableText(c->cable));
        case PanelField::Laying:
            return qs(layingText(c->laying));
        case PanelField::ConduitWires:
            return c->conduitWires ? QString::number(*c->conduitWires) : QString();
        case PanelField::RackFactor:
            return c->rackFactor ? general(*c->rackFactor) : QString();
        case PanelField::Ambient:
            return c->ambient ? general(*c->ambient) : QString();
        case PanelField::PermittedDrop:
            return c->permittedDrop ? general(*c->permittedDrop) : QString();
    }
    return {};
}

// The choices of a condition that takes one of a few texts; empty for a typed value.
QStringList choicesOf(FeederModel::Kind kind, int col) {
    // Delivered through Qt::UserRole, where ChoiceDelegate reads it to decide between a drop-down
    // list and a text editor. The transformer system's first choice is an empty string.
    if (kind == FeederModel::Kind::Panels && col == PCable) return {"CV", "CVD", "CVT", "IV"};
    if (kind == FeederModel::Kind::Panels && col == PLaying)
        return {QString::fromUtf8("気中"), QString::fromUtf8("配管"), QString::fromUtf8("ラック")};
    if (kind == FeederModel::Kind::Transformers && col == TSystem)
        return {QString(), QString::fromUtf8("1φ3W"), QString::fromUtf8("3φ3W")};
    return {};
}

// A drop-down list for the conditions with fixed choices, a line edit for the others.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Any cell whose data has no choices gets the standard editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList choices = index.data(Qt::UserRole).toStringList();
        if (choices.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A text that matches no choice gives −1 from findText, so the first item is selected
            // instead.
            box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // The chosen text goes to setData under EditRole, the same path a typed value takes.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

}  // namespace

// Keeps references to the workspace and to the result; FeederView owns both the result and this
// model, so they outlive it.
FeederModel::FeederModel(Kind kind, const Workspace& ws, const FeederResult& result, Edit edit,
                         QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), ws_(ws), result_(result), edit_(std::move(edit)) {}

// Resets the model so the view re-reads the row count and every cell after the result was
// replaced.
void FeederModel::reload() {
    beginResetModel();
    if (kind_ == Kind::DemandFactors) {
        // Demand factor rows: the registry load types first, then any other type that has a factor
        // set, in the map's order, each only once.
        loadTypes_.assign(kRegistryLoadTypes.begin(), kRegistryLoadTypes.end());
        for (const auto& [type, factor] : ws_.feeders.conditions.demandFactors)
            if (std::find(loadTypes_.begin(), loadTypes_.end(), type) == loadTypes_.end())
                loadTypes_.push_back(type);
    }
    endResetModel();
}

// Flat table: a valid parent has no children.
int FeederModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    switch (kind_) {
        case Kind::Panels:
            return int(result_.panels.size());
        case Kind::Transformers:
            return int(result_.transformers.size());
        case Kind::DemandFactors:
            return int(loadTypes_.size());
        case Kind::Warnings:
            return int(result_.warnings.size());
    }
    return 0;
}

int FeederModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    switch (kind_) {
        case Kind::Panels:
            return PColumns;
        case Kind::Transformers:
            return TColumns;
        case Kind::DemandFactors:
            return 2;
        case Kind::Warnings:
            return 4;
    }
    return 0;
}

QVariant FeederModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical) return section + 1;
    switch (kind_) {
        case Kind::Panels:
            // Condition headers come from panelFieldText, so their empty entries in kTexts below
            // are never used.
            if (section >= kFirstPanelField && section <= kLastPanelField)
                return qs(panelFieldText(PanelField(section - kFirstPanelField)));
            {
                static const char* const kTexts[PColumns] = {"TR",
                                                             "盤名称",
                                                             "方式",
                                                             "需要(kVA)",
                                                             "設計電流(A)",
                                                             "主幹(A)",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "",
                                                             "サイズ(mm²)",
                                                             "許容電流(A)",
                                                             "決定",
                                                             "電圧降下(V)",
                                                             "許容降下(V)",
                                                             "判定"};
                return QString::fromUtf8(kTexts[section]);
            }
        case Kind::Transformers:
            if (section >= kFirstTrField && section <= kLastTrField)
                return qs(transformerFieldText(TransformerField(section - kFirstTrField)));
            {
                static const char* const kTexts[TColumns] = {
                    "TR",          "",    "", "", "盤数", "需要(kVA)", "負荷率(%)", "次の標準容量(kVA)",
                    "不平衡率(%)", "判定"};
                return QString::fromUtf8(kTexts[section]);
            }
        case Kind::DemandFactors:
            return QString::fromUtf8(section == 0 ? "負荷種別" : "需要率(%)");
        case Kind::Warnings: {
            static const char* const kTexts[] = {"種別", "TR", "盤名称", "内容"};
            return QString::fromUtf8(kTexts[section]);
        }
    }
    return {};
}

// Editable cells: the panel and transformer condition columns and the factor column of the demand
// table; the warnings are never editable.
Qt::ItemFlags FeederModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    const bool editable = (kind_ == Kind::Panels && c >= kFirstPanelField && c <= kLastPanelField) ||
                          (kind_ == Kind::Transformers && c >= kFirstTrField && c <= kLastTrField) ||
                          (kind_ == Kind::DemandFactors && c == 1);
    return editable ? f | Qt::ItemIsEditable : f;
}

// Builds the text and grey flag of a cell and its over-limit flag, then answers the role from
// them; edit roles return early with only the value the user set.
QVariant FeederModel::data(const QModelIndex& index, int role) const {
    // Guards against rows that are missing from the current result.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int r = index.row(), c = index.column();
    const DesignConditions& conditions = ws_.feeders.conditions;
    // The choices are answered before any row data is read, for every kind and column.
    if (role == Qt::UserRole) return choicesOf(kind_, c);
    Shown shown;
    bool over = false;
    switch (kind_) {
        case Kind::Panels: {
            const PanelFeeder& f = result_.panels[std::size_t(r)];
            // Conditions are looked up by the TR and panel pair; set is null when the user has set
            // nothing for this panel.
            const auto it = conditions.panels.find({f.tr, f.panel});
            const PanelConditions* set = it == conditions.panels.end() ? nullptr : &it->second;
            if (c >= kFirstPanelField && c <= kLastPanelField) {
                const auto field = PanelField(c - kFirstPanelField);
                // The editor opens with the user's own value, not the grey default the display
                // shows.
                if (role == Qt::EditRole) return panelEditText(set, field);
                shown = panelCondition(f, set, field);
                break;
            }
            // A used length means a cable calculation was done; without one, the cable columns
            // stay blank.
            const bool cable = f.used.length.has_value();
            // The drop is shown only after a cable calculation that found a size or gave a
            // positive drop.
            const bool dropShown = cable && (f.size || f.drop > 0);
            switch (c) {
                case PTr:
                    shown.text = qs(shownText(f.tr));
                    break;
                case PPanel:
                    shown.text = qs(shownText(f.panel));
                    break;
                case PSystem:
                    shown.text = qs(systemText(f.system));
                    break;
                case PDemand:
                    shown.text = fixed(f.demandKva, 2);
                    break;
                case PDesign:
                    shown.text = fixed(f.design, 1);
                    break;
                case PBreaker:
                    shown.text = f.breaker ? fixed(*f.breaker, 0) : QString::fromUtf8("なし");
                    // A panel without a breaker shows なし in red.
                    over = !f.breaker;
                    break;
                case PSize:
                    shown.text = f.size ? qs(f.sizeName) : (cable ? QString::fromUtf8("なし") : QString());
                    // A cable calculation that found no size shows なし in red.
                    over = cable && !f.size;
                    break;
                case PAllowed:
                    shown.text = f.size ? fixed(f.allowed, 1) : QString();
                    break;
                case PDecided:
                    shown.text = qs(f.decidedBy);
                    break;
                case PDrop:
                    shown.text = dropShown ? fixed(f.drop, 2) : QString();
                    // Red when the drop exceeds the permitted drop in volts, e.g. 4.10 V against
                    // 4.00 V.
                    over = dropShown && f.drop > f.permittedDropVolts;
                    break;
                case PPermitted:
                    shown.text = cable ? fixed(f.permittedDropVolts, 2) : QString();
                    break;
                case PVerdict:
                    shown.text = verdict(f.overLimit, cable);
                    over = f.overLimit;
                    break;
                default:
                    break;
            }
            // Tooltips explain the design current's formula, the breaker rule when a limit
            // applied, and the drop by its three methods; a missing method shows —.
            if (role == Qt::ToolTipRole) {
                if (c == PDesign) return qs(f.formula);
                if (c == PBreaker && f.breakerLimit) return qs(f.breakerRule);
                if (c == PDrop && dropShown)
                    return QString::fromUtf8("簡易式 %1 V / 基本式 %2 / 中性線考慮 %3")
                        .arg(fixed(f.dropSimplified, 2), f.dropBasic ? fixed(*f.dropBasic, 2) + " V" : "—",
                             f.dropNeutral ? fixed(*f.dropNeutral, 2) + " V" : "—");
            }
            break;
        }
        case Kind::Transformers: {
            const TransformerLoad& t = result_.transformers[std::size_t(r)];
            const auto it = conditions.transformers.find(t.name);
            const TransformerConditions* set = it == conditions.transformers.end() ? nullptr : &it->second;
            switch (c) {
                case TName:
                    shown.text = qs(shownText(t.name));
                    break;
                case TSystem:
                    if (role == Qt::EditRole)
                        return set && set->system ? qs(systemText(*set->system)) : QString();
                    // Without a set system, the one the calculation used is shown grey.
                    shown = set && set->system ? Shown{qs(systemText(*set->system)), false}
                                               : Shown{qs(systemText(t.system)), true};
                    break;
                case TKva:
                    if (role == Qt::EditRole) return set && set->kva ? general(*set->kva) : QString();
                    // The rated kVA is the grey default; an unset kVA with no rating shows an
                    // empty cell.
                    shown = setOr(set ? set->kva : std::nullopt, t.rated.value_or(0), t.rated.has_value());
                    break;
                case TVolts:
                    if (role == Qt::EditRole) return set && set->volts ? general(*set->volts) : QString();
                    // The volts default is shown only for a three-phase three-wire transformer.
                    shown = setOr(set ? set->volts : std::nullopt, t.volts, t.system == System::ThreePhase3W);
                    break;
                case TPanels:
                    shown.text = QString::number(t.panels);
                    break;
                case TDemand:
                    shown.text = fixed(t.demandKva, 2);
                    break;
                case TLoading:
                    shown.text = t.loading ? fixed(*t.loading, 1) : QString();
                    over = t.loading && *t.loading > t.loadingLimit;
                    break;
                case TNext:
                    shown.text = t.nextRating ? general(*t.nextRating) : QString();
                    break;
                case TImbalance:
                    shown.text = t.imbalance ? fixed(*t.imbalance, 1) : QString();
                    over = t.imbalanceOver;
                    break;
                case TVerdict:
                    shown.text = verdict(t.overLimit, t.rated.has_value());
                    over = t.overLimit;
                    break;
                default:
                    break;
            }
            break;
        }
        case Kind::DemandFactors: {
            const std::string& type = loadTypes_[std::size_t(r)];
            const auto it = conditions.demandFactors.find(type);
            if (c == 0) {
                shown.text = qs(shownText(type));
            } else {
                if (role == Qt::EditRole)
                    return it == conditions.demandFactors.end() ? QString() : general(it->second);
                // A type without a set factor shows kDefaultDemandFactor in grey.
                shown = it == conditions.demandFactors.end() ? Shown{general(kDefaultDemandFactor), true}
                                                             : Shown{general(it->second), false};
            }
            break;
        }
        case Kind::Warnings: {
            const FeederWarning& w = result_.warnings[std::size_t(r)];
            const std::string texts[] = {std::string(warningKindText(w.kind)), shownText(w.tr),
                                         shownText(w.panel), w.text};
            shown.text = qs(texts[c]);
            // An over-limit warning colours only its kind column.
            over = w.overLimit && c == 0;
            break;
        }
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return shown.text;
        // Cells with neither flag return an empty colour, leaving the view's own text colour.
        case Qt::ForegroundRole:
            if (over) return kOverColor;
            if (shown.isDefault) return kDefaultColor;
            return {};
        default:
            return {};
    }
}

bool FeederModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The trimmed text goes to the Edit callback, whose result decides whether the view keeps the
    // value. The Warnings model's empty callback is never reached, because its cells are never
    // editable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // The view computes again and resets every model after a taken edit.
    return edit_(index.row(), index.column(), value.toString().trimmed().toStdString());
}

// Lays out a summary line over a vertical splitter: the panel table on top and, below it, the
// transformer, demand factor and warning tables side by side.
FeederView::FeederView(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName("FeederView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName("FeederSummary");
    summary_->setWordWrap(true);
    bar->addWidget(summary_, 1);
    layout->addLayout(bar);

    // All four tables share the choice delegate, and typing any key starts editing a cell.
    auto makeTable = [this](FeederModel* model, const char* name) {
        auto* view = new QTableView(this);
        view->setObjectName(name);
        view->setModel(model);
        view->setItemDelegate(new ChoiceDelegate(view));
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->verticalHeader()->setDefaultSectionSize(22);
        view->horizontalHeader()->setStretchLastSection(true);
        return view;
    };
    // Converts the condition column back to its PanelField and applies the edit for that row's TR
    // and panel.
    auto panelEdit = [this](int row, int col, const std::string& text) {
        const PanelFeeder f = result_.panels[std::size_t(row)];
        return apply(
            [&] { editPanelCondition(ws_, f.tr, f.panel, PanelField(col - kFirstPanelField), text); });
    };
    auto trEdit = [this](int row, int col, const std::string& text) {
        const std::string name = result_.transformers[std::size_t(row)].name;
        return apply(
            [&] { editTransformerCondition(ws_, name, TransformerField(col - kFirstTrField), text); });
    };
    auto demandEdit = [this](int row, int, const std::string& text) {
        const std::string type = demandModel_->loadTypes()[std::size_t(row)];
        return apply([&] { editDemandFactor(ws_, type, text); });
    };
    // The models read result_ by reference, so replacing it in refresh changes what they show once
    // they are reset.
    panelModel_ = new FeederModel(FeederModel::Kind::Panels, ws_, result_, panelEdit, this);
    trModel_ = new FeederModel(FeederModel::Kind::Transformers, ws_, result_, trEdit, this);
    demandModel_ = new FeederModel(FeederModel::Kind::DemandFactors, ws_, result_, demandEdit, this);
    warningModel_ = new FeederModel(FeederModel::Kind::Warnings, ws_, result_, {}, this);
    panels_ = makeTable(panelModel_, "FeederPanels");
    transformers_ = makeTable(trModel_, "FeederTransformers");
    demand_ = makeTable(demandModel_, "FeederDemandFactors");
    warnings_ = makeTable(warningModel_, "FeederWarnings");
    // The warning table is read-only and selects whole rows.
    warnings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    warnings_->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The panel table gets 3 parts of the height against 2 for the lower row, whose widths are
    // split 3 : 1 : 3.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(panels_);
    auto* lower = new QSplitter(Qt::Horizontal, split);
    lower->addWidget(transformers_);
    lower->addWidget(demand_);
    lower->addWidget(warnings_);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 1);
    lower->setStretchFactor(2, 3);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(warnings_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || std::size_t(index.row()) >= result_.warnings.size()) return;
        const int row = result_.warnings[std::size_t(index.row())].row;
        // Only warning rows above zero are passed on as an entry to open.
        if (row > 0) emit entryActivated(row);
    });
}

// Runs an edit as a recorded step. A failure is shown through the window's message and returns
// false, so the view keeps the cell's old value.
bool FeederView::apply(const std::function<void()>& edit) {
    try {
        recordStep(ws_, edit);
    } catch (const std::exception& e) {
        ws_.ui->message(e.what());
        return false;
    }
    // After the editor has closed: the models are reset under it otherwise.
    QTimer::singleShot(0, this, [this] {
        refresh();
        emit conditionsChanged();
    });
    return true;
}

// Many calls in one event loop turn lead to a single refresh; while the view is hidden only the
// dirty flag is set, and showEvent refreshes later.
void FeederView::takeoffChanged() {
    dirty_ = true;
    if (!isVisible() || scheduled_) return;
    scheduled_ = true;
    // Checks again when it fires, since the view may have been hidden or refreshed in the
    // meantime.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        if (dirty_ && isVisible()) refresh();
    });
}

// Recomputes the result, or empties it and disables the whole view while the tables are not
// loaded, then rewrites the summary and resets all four models.
void FeederView::refresh() {
    dirty_ = false;
    const FeederWork& f = ws_.feeders;
    setEnabled(f.tablesLoaded);
    if (!f.tablesLoaded) {
        result_ = {};
        summary_->setText(qs(f.tablesMessage));
    } else {
        result_ = computeFeeders(ws_, f.tables, f.conditions);
        int over = 0;
        // Each over-limit warning adds one: the bool converts to 0 or 1.
        for (const FeederWarning& w : result_.warnings) over += w.overLimit;
        summary_->setText(QString::fromUtf8("盤 %1 面、TR %2 台、警告 %3 件（うち制限超過 %4 件）"
                                            "　灰色は既定値です（空欄にすると既定値に戻ります）。")
                              .arg(result_.panels.size())
                              .arg(result_.transformers.size())
                              .arg(result_.warnings.size())
                              .arg(over));
    }
    // Must come after result_ is replaced, since the models read it directly.
    for (FeederModel* m : {panelModel_, trModel_, demandModel_, warningModel_}) m->reload();
}

// Catches up on changes that arrived while the view was hidden.
void FeederView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (dirty_) refresh();
}
