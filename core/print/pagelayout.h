#pragma once

// Putting a view's table on paper: which rows and columns go on which page, at what scale.
// The layout decides the pages from the column widths on screen, the number of data rows and
// the panel groups; it reads no cell text. Drawing the pages (fonts, colours, the cells
// themselves) is left to the caller, which asks the layout where each page's rows and columns
// are. All lengths are in points (1/72 inch) unless they say pixels.

#include <string>
#include <string_view>
#include <vector>

#include "state/viewstate.h"

namespace vantrel {
class MainState;
class Table;

namespace print {

enum class Paper { A4, A3 };

// The paper and the room a page gives the table.
struct PageSetup {
    Paper paper = Paper::A4;
    bool landscape = true;
    double marginMm = 10.0;
    // The area inside the margins when a printer decides it (its own paper and margins); 0
    // takes it from the paper, orientation and marginMm.
    double contentWidthPt = 0, contentHeightPt = 0;
    double headingHeight = 28.0;  // page header: file name, view, filters, date
    double footerHeight = 16.0;   // page footer: "n / N"
    double rowHeight = 14.0;      // one data row at scale 1
    double headerRowHeight = 16.0;
    double pointsPerPixel = 0.75;  // a screen pixel at 96 dpi
    // A table wider than the page is scaled down to fit, but no further than this; below it
    // the columns continue on a second set of pages.
    double minScale = 0.6;
};

// Width and height of the paper in points, in the setup's orientation.
double paperWidth(const PageSetup& setup);
double paperHeight(const PageSetup& setup);
// The area inside the margins.
double contentWidth(const PageSetup& setup);
double contentHeight(const PageSetup& setup);

// One set of columns printed side by side: the table's column numbers (hidden columns left
// out) and the width each gets on paper.
struct ColumnBand {
    std::vector<int> cols;
    std::vector<double> widths;
};

// One page: a column band and the data rows [firstRow, endRow) of the table (row 0 is the
// header row, repeated on every page).
struct Page {
    int band = 0;
    int firstRow = 1;
    int endRow = 1;
};

struct PageLayout {
    double scale = 1.0;    // text and row heights are multiplied by it
    double rowHeight = 0;  // a data row on paper
    double headerRowHeight = 0;
    int rowsPerPage = 0;  // data rows a page holds
    std::vector<ColumnBand> bands;
    // Every page in print order: all pages of the first column band, then those of the next.
    std::vector<Page> pages;
};

// What the layout needs of a view.
struct TableShape {
    std::vector<int> colWidths;  // pixels as on screen; 0 hides a column
    int rowCount = 0;            // data rows 1..rowCount
    // Rows that must start a group (ascending, within 1..rowCount): a group is kept on one
    // page when it fits on one; one that does not fit starts on a new page.
    std::vector<int> groupStarts;
    bool groupPerPage = false;  // every group on a new page
};

// Lays out a table. A table with no data rows still gets one page (its header row). The
// columns are scaled so that they fill the page width at their proportions; when that needs
// less than minScale they are printed at minScale in bands, each column whole on one band.
PageLayout layOut(const TableShape& shape, const PageSetup& setup);

// The shape of the view the marker stands behind: its table's widths as on screen, the rows
// it shows and, in the panel views, the panels as groups (each on a new page when
// `panelPerPage`). The table is tableOf(marker).
TableShape shapeOfView(const MainState& ws, bool panelPerPage);

// The groups of the panel load list and the circuit check: each panel from its first circuit
// line through its total, phase and blank lines; the grand total ends the last panel's group,
// so that it is never printed alone.
// `count` is the number of rows the view shows.
std::vector<int> panelGroupStarts(const Table& panelTable, int count);

// The name of the view the marker stands behind, as the page header gives it.
std::string_view viewTitle(Marker marker);
// The filters that narrowed the marked view ("負荷種別: 照明", "区分: 電灯"); none for a view
// that has no filters or when a filter shows everything.
std::vector<std::string> filterTexts(const ViewState& view);

// The page footer, "n / N".
std::string pageNumberText(int page, int pages);

// The page header's line: the project's file name (its last path part, or "(無題)"), the
// view's name, the filters when they apply and the date, separated by two spaces.
std::string pageHeading(std::string_view fileName, std::string_view viewName,
                        const std::vector<std::string>& filters, std::string_view date);

}  // namespace print
}  // namespace vantrel
