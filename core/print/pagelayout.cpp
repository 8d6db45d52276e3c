#include "print/pagelayout.h"

#include <algorithm>
#include <cmath>

#include "model/columns.h"
#include "model/table.h"
#include "state/mainstate.h"

namespace vantrel::print {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Portrait sizes in whole points, as PDF files and Qt's page sizes give them.
double shortSide(Paper p) { return p == Paper::A3 ? 842.0 : 595.0; }
double longSide(Paper p) { return p == Paper::A3 ? 1191.0 : 842.0; }

// Splits the shown columns into bands of at most `room` points each at `scale`; a column
// wider than the room alone gets a band of its own.
std::vector<ColumnBand> bandsOf(const std::vector<int>& widths, double pointsPerPixel, double scale,
                                double room) {
    std::vector<ColumnBand> bands(1);
    double used = 0;
    for (int c = 0; c < int(widths.size()); ++c) {
        if (widths[c] <= 0) continue;
        const double w = widths[c] * pointsPerPixel * scale;
        if (!bands.back().cols.empty() && used + w > room * (1 + 1e-9)) {
            bands.emplace_back();
            used = 0;
        }
        bands.back().cols.push_back(c);
        bands.back().widths.push_back(w);
        used += w;
    }
    return bands;
}

}  // namespace

double paperWidth(const PageSetup& s) { return s.landscape ? longSide(s.paper) : shortSide(s.paper); }
double paperHeight(const PageSetup& s) { return s.landscape ? shortSide(s.paper) : longSide(s.paper); }
// The margin in whole points, as the PDF writer's page layout rounds it.
double marginPoints(const PageSetup& s) { return std::round(s.marginMm * kPointsPerMm); }
double contentWidth(const PageSetup& s) {
    return s.contentWidthPt > 0 ? s.contentWidthPt : paperWidth(s) - 2 * marginPoints(s);
}
double contentHeight(const PageSetup& s) {
    return s.contentHeightPt > 0 ? s.contentHeightPt : paperHeight(s) - 2 * marginPoints(s);
}

PageLayout layOut(const TableShape& shape, const PageSetup& setup) {
    PageLayout out;
    const double room = contentWidth(setup);
    double shown = 0;
    for (int w : shape.colWidths)
        if (w > 0) shown += w * setup.pointsPerPixel;

    // Fill the width: a narrow table is stretched (its text stays at full size), a wide one
    // shrinks with its text down to minScale.
    const double widthFactor = shown > 0 ? room / shown : 1.0;
    out.scale = std::clamp(widthFactor, setup.minScale, 1.0);
    out.bands = bandsOf(shape.colWidths, setup.pointsPerPixel, std::max(widthFactor, setup.minScale), room);

    out.rowHeight = setup.rowHeight * out.scale;
    out.headerRowHeight = setup.headerRowHeight * out.scale;
    const double tableRoom =
        contentHeight(setup) - setup.headingHeight - setup.footerHeight - out.headerRowHeight;
    out.rowsPerPage = std::max(1, int(std::floor(tableRoom / out.rowHeight + 1e-9)));

    // Row pages: [first, end) each.
    std::vector<std::pair<int, int>> rowPages;
    const int perPage = out.rowsPerPage;
    const int last = shape.rowCount;
    std::vector<int> starts;
    for (int s : shape.groupStarts)
        if (s > 1 && s <= last && (starts.empty() || s > starts.back())) starts.push_back(s);
    int first = 1;  // the page being filled starts at `first`
    int next = 0;   // index into starts
    int row = 1;
    while (row <= last) {
        // The group that begins at `row` runs to the next start (or the end).
        while (next < int(starts.size()) && starts[next] <= row) ++next;
        const int groupEnd = next < int(starts.size()) ? starts[next] : last + 1;
        const int onPage = row - first;
        const int size = groupEnd - row;
        const bool newPage = onPage > 0 && (shape.groupPerPage || onPage + size > perPage);
        if (newPage) {
            rowPages.emplace_back(first, row);
            first = row;
        }
        // A group longer than a page fills whole pages from here.
        while (groupEnd - first > perPage) {
            rowPages.emplace_back(first, first + perPage);
            first += perPage;
        }
        row = groupEnd;
    }
    if (rowPages.empty() || first < last + 1) rowPages.emplace_back(first, std::max(first, last + 1));

    for (int b = 0; b < int(out.bands.size()); ++b)
        for (const auto& [f, e] : rowPages) out.pages.push_back({b, f, e});
    return out;
}

TableShape shapeOfView(const MainState& ws, bool panelPerPage) {
    const Marker marker = ws.view.marker;
    const int table = tableOf(marker);
    const Table& t = ws.grid(table);
    const bool panelView = marker == Marker::PanelList || marker == Marker::CircuitCheck;
    TableShape shape;
    shape.colWidths = ws.look(table).colWidths;
    shape.colWidths.resize(std::min<std::size_t>(shape.colWidths.size(), std::size_t(t.colCount())));
    shape.rowCount = std::max(0, ws.count(table));
    if (panelView) shape.groupStarts = panelGroupStarts(t, shape.rowCount);
    shape.groupPerPage = panelView && panelPerPage;
    return shape;
}

std::vector<int> panelGroupStarts(const Table& t, int count) {
    std::vector<int> starts;
    CellId trId = 0, panelId = 0;
    bool any = false;
    for (int r = 1; r <= count; ++r) {
        if (t.emptyAt(pl::no, r)) continue;
        const CellId tr = t.id(pl::tr_no, r), panel = t.id(pl::panel_no, r);
        if (!any || tr != trId || panel != panelId) {
            if (any) starts.push_back(r);
            any = true;
            trId = tr;
            panelId = panel;
        }
    }
    return starts;
}

std::string_view viewTitle(Marker marker) {
    switch (marker) {
        case Marker::Registry:
            return "器具登録";
        case Marker::TypeSummary:
            return "負荷別集計";
        case Marker::PlaceSummary:
            return "場所別集計";
        case Marker::PanelList:
            return "盤負荷リスト";
        case Marker::CircuitCheck:
            return "盤回路(容量確認)";
        default:
            return "拾出表";
    }
}

std::vector<std::string> filterTexts(const ViewState& view) {
    std::vector<std::string> out;
    const Marker m = view.marker;
    const bool summary = m == Marker::TypeSummary || m == Marker::PlaceSummary || m == Marker::PanelList ||
                         m == Marker::CircuitCheck;
    const std::string& type = view.typeFilter.text;
    if (summary && !type.empty() && type != "負荷種別" && type != "全表示")
        out.push_back("負荷種別: " + type);
    // The panel views are not narrowed by division.
    const std::string& division = view.divisionFilter.text;
    if ((m == Marker::TypeSummary || m == Marker::PlaceSummary) && !division.empty() && division != "区分" &&
        division != "全て")
        out.push_back("区分: " + division);
    return out;
}

std::string pageNumberText(int page, int pages) {
    return std::to_string(page) + " / " + std::to_string(pages);
}

std::string pageHeading(std::string_view fileName, std::string_view viewName,
                        const std::vector<std::string>& filters, std::string_view date) {
    std::string name(fileName);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty()) name = "(無題)";
    std::string out = name + "  " + std::string(viewName);
    for (const auto& f : filters) out += "  " + f;
    out += "  ";
    out += date;
    return out;
}

}  // namespace vantrel::print
