// A comparison as tab-separated text, one part at a time.
#include <algorithm>

#include "check/balance.h"
#include "compare/compare.h"
#include "model/columns.h"
#include "model/numbers.h"
#include "state/mainstate.h"

namespace vantrel::compare {

// Unchanged, and any kind not listed, gives an empty text.
std::string_view kindText(Kind kind) {
    switch (kind) {
        case Kind::Added:
            return "追加";
        case Kind::Removed:
            return "削除";
        case Kind::Changed:
            return "変更";
        default:
            return "";
    }
}

namespace {

// A column past the end of the header table gives an empty label.
std::string_view headerOf(int col, bool registry) {
    if (registry) return col < int(kRegistryHeaders.size()) ? kRegistryHeaders[std::size_t(col)] : "";
    return col < int(kPickupHeaders.size()) ? kPickupHeaders[std::size_t(col)] : "";
}

// A header as a label: the design pads some with spaces to align them in the grid.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An empty cell is shown as a marker, so a change to or from nothing reads clearly;
// compareRegistry maps a single space to empty first, so such a cell shows the marker too.
std::string shown(CellId id) { return id == StringPool::kEmpty ? std::string("（空）") : textOf(id); }

// Builds tab-separated text one line at a time: `cell` puts a tab before every cell but the first
// of a line, and `end` adds the line ending and starts a new line. `take` moves the text out.
class Lines {
public:
    explicit Lines(std::string_view lineEnd) : end_(lineEnd) {}
    Lines& cell(std::string_view text) {
        if (!first_) out_ += '\t';
        out_ += text;
        first_ = false;
        return *this;
    }
    Lines& figure(double v) { return cell(formatGeneral(v)); }
    // Writes three cells: before, after and their difference.
    Lines& figure(const Figure& f) { return figure(f.before).figure(f.after).figure(f.difference()); }
    void end() {
        out_ += end_;
        first_ = true;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
    std::string_view end_;
    bool first_ = true;
};

// Writes a header, then one line per entry change. The location cells come from the older take-off
// for a removed entry and from the newer one otherwise; an old or new number is blank when that
// side has no row (row 0).
void entryLines(const Comparison& c, Lines& out) {
    for (std::string_view h :
         {"変更種別", "旧No.", "新No.", "TR", "盤名称", "回路番号", "場所", "記号", "変更内容"})
        out.cell(h);
    out.end();
    for (const EntryChange& e : c.entries) {
        const bool removed = e.kind == Kind::Removed;
        const Table& t = (removed ? c.older : c.newer)->takeoff;
        const int row = removed ? e.oldRow : e.newRow;
        out.cell(kindText(e.kind))
            .cell(e.oldRow ? std::to_string(e.oldNo) : "")
            .cell(e.newRow ? std::to_string(e.newNo) : "");
        for (const int col : {pk::tr_type, pk::panel_name, pk::circuit_no, pk::place, pk::symbol})
            out.cell(t.cell(col, row));
        out.cell(changeText(e.cells, false));
        out.end();
    }
}

// Works as entryLines does, for the registry. The registry numbers are read from each side's own
// row; the other cells come from the newer side unless the row was removed.
void registryLines(const Comparison& c, Lines& out) {
    for (std::string_view h : {"変更種別", "旧No.", "新No.", "記号", "負荷種別", "器具名称", "変更内容"})
        out.cell(h);
    out.end();
    for (const FixtureChange& f : c.fixtures) {
        const bool removed = f.kind == Kind::Removed;
        const Table& t = (removed ? c.older : c.newer)->registryTable;
        const int row = removed ? f.oldRow : f.newRow;
        out.cell(kindText(f.kind))
            .cell(f.oldRow ? c.older->registryTable.cell(reg::reg_no, f.oldRow) : "")
            .cell(f.newRow ? c.newer->registryTable.cell(reg::reg_no, f.newRow) : "")
            .cell(t.cell(reg::symbol, row))
            .cell(t.cell(reg::load_type, row))
            .cell(t.cell(reg::fixture_name, row))
            .cell(changeText(f.cells, true));
        out.end();
    }
}

// Four text columns come first, then before, after and difference for each of four figures.
// Unchanged lines are left out. The total line is written only when something changed, and its
// label and six blanks fill the text and quantity columns, so its totals stand under the total VA,
// amount and compressed amount columns.
void boqLines(const Comparison& c, Lines& out) {
    out.cell("変更種別").cell("記号").cell("器具名称").cell("型番");
    for (std::string_view h : {"数量", "合計容量(VA)", "合計金額", "圧縮金額"})
        for (std::string_view side : {"(旧)", "(新)", "(差)"}) out.cell(std::string(h) + std::string(side));
    out.end();
    for (const BoqLine& l : c.boq.lines) {
        if (l.kind == Kind::Unchanged) continue;
        out.cell(kindText(l.kind)).cell(l.symbol).cell(l.fixtureName).cell(l.modelNo);
        out.figure(l.quantity).figure(l.totalVa).figure(l.amount).figure(l.compressedAmount);
        out.end();
    }
    if (!c.boq.changed()) return;
    out.cell("合計").cell("").cell("").cell("").cell("").cell("").cell("");
    out.figure(c.boq.totalVa).figure(c.boq.amount).figure(c.boq.compressedAmount);
    out.end();
}

// Gives an empty text when that side has no panel.
std::string verdict(bool present, bool over) { return present ? (over ? "超過" : "適合") : ""; }

void panelLines(const Comparison& c, Lines& out) {
    out.cell("変更種別").cell("TR").cell("盤名称").cell("旧TR").cell("旧盤名称");
    for (std::string_view h : {"合計(VA)", "R-S相(VA)", "S-T相(VA)", "R-T相(VA)", "UVW相(VA)"})
        for (std::string_view side : {"(旧)", "(新)", "(差)"}) out.cell(std::string(h) + std::string(side));
    out.cell("不平衡率(%)(旧)").cell("不平衡率(%)(新)").cell("限度(%)").cell("判定");
    out.end();
    for (const PanelDiff& p : c.panels) {
        if (p.kind == Kind::Unchanged) continue;
        // `before` and `after` tell whether the older and the newer panel exist.
        const bool before = p.kind != Kind::Added, after = p.kind != Kind::Removed;
        out.cell(kindText(p.kind)).cell(p.tr).cell(p.panel);
        out.cell(p.renamed() ? p.oldTr : "").cell(p.renamed() ? p.oldPanel : "");
        out.figure(p.total).figure(p.rs).figure(p.st).figure(p.rt).figure(p.uvw);
        out.cell(before ? check::formatPercent(p.percentBefore) : "");
        out.cell(after ? check::formatPercent(p.percentAfter) : "");
        // Shows the limit of the newer panel, or of the older one when the panel was removed,
        // written as old→new when both exist and differ.
        std::string limit = formatGeneral(after ? p.limitAfter : p.limitBefore);
        if (before && after && p.limitBefore != p.limitAfter)
            limit = formatGeneral(p.limitBefore) + "→" + limit;
        out.cell(limit);
        // Shows the newer verdict, prefixed by the older one when the balance crosses the limit; a
        // removed panel shows its older verdict.
        std::string judged = verdict(after, p.overAfter);
        if (before && after && p.crossesLimit()) judged = verdict(true, p.overBefore) + "→" + judged;
        if (!after) judged = verdict(true, p.overBefore);
        out.cell(judged);
        out.end();
    }
}

}  // namespace

// Joins the changes with 、 as "header: before → after", the header trimmed and taken from the
// registry or the take-off headers.
std::string changeText(const std::vector<CellChange>& cells, bool registry) {
    std::string out;
    for (const CellChange& ch : cells) {
        if (!out.empty()) out += "、";
        out += trimmed(headerOf(ch.column, registry));
        out += ": ";
        out += shown(ch.before);
        out += " → ";
        out += shown(ch.after);
    }
    return out;
}

bool partChanged(const Comparison& c, Part part) {
    switch (part) {
        case Part::Entries:
            return c.entriesChanged();
        case Part::Registry:
            return c.registryChanged();
        case Part::Boq:
            return c.boq.changed();
        case Part::Panels:
            return c.panelsChanged();
    }
    // Reached only for a value outside the listed parts.
    return false;
}

// Writes the chosen part's lines with `lineEnd` after each line.
std::string partText(const Comparison& c, Part part, std::string_view lineEnd) {
    Lines out(lineEnd);
    switch (part) {
        case Part::Entries:
            entryLines(c, out);
            break;
        case Part::Registry:
            registryLines(c, out);
            break;
        case Part::Boq:
            boqLines(c, out);
            break;
        case Part::Panels:
            panelLines(c, out);
            break;
    }
    return out.take();
}

}  // namespace vantrel::compare
