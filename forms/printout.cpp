/*
 * Paints the marked view's table onto any paged device and writes it out as PDF. paintView takes
 * the room left by the device's page layout, so setUpDevice must come first. It asks print::layOut
 * for pages and column bands, then draws each page's heading, header row, data rows, grid lines
 * and page number, in points scaled to device dots. writePdf sends QPdfWriter's bytes through
 * AtomicDevice into an AtomicFile. It commits only when no write failed and at least one page was
 * painted.
 */
#include "printout.h"

#include <QDate>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <exception>

#include "model/errors.h"
#include "storage/filewrite.h"
#include "window/cellstyle.h"

using namespace vantrel;

namespace printout {

namespace {

constexpr double kTextPoints = 8.0;     // data and header rows at scale 1
constexpr double kHeadingPoints = 9.5;  // page header
constexpr double kPadPoints = 2.0;      // text inside a cell
const char* const kFontFamily = "Noto Sans CJK JP";

// Splits a 0xRRGGBB value into its channels: 0x1080FF gives (16, 128, 255).
QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Any alignment other than Left or Centre is drawn right-aligned; text is always centred
// vertically.
Qt::Alignment alignmentOf(Align a) {
    return (a == Align::Left     ? Qt::AlignLeft
            : a == Align::Centre ? Qt::AlignHCenter
                                 : Qt::AlignRight) |
           Qt::AlignVCenter;
}

// Bytes of the PDF go straight into the temporary file beside the target. A failing write is
// kept and reported after painting, since Qt's writer does not expect exceptions.
class AtomicDevice : public QIODevice {
public:
    // Opened at construction, so the PDF writer can write to it at once.
    explicit AtomicDevice(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    std::exception_ptr failure;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After the first failure every later write fails too, so the exception kept is the first
        // one.
        if (failure) return -1;
        try {
            file_.write(std::string_view(data, std::size_t(size)));
        } catch (...) {
            failure = std::current_exception();
            return -1;
        }
        return size;
    }

private:
    AtomicFile& file_;
};

}  // namespace

void setUpDevice(QPagedPaintDevice& device, const Options& o) {
    // Any paper other than A3 gives A4.
    const QPageSize size(o.paper == print::Paper::A3 ? QPageSize::A3 : QPageSize::A4);
    device.setPageLayout(QPageLayout(size, o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

int paintView(QPagedPaintDevice& device, const Workspace& ws, bool panelPerPage, const QString& date) {
    const Marker marker = ws.view.marker;
    const int table = tableOf(marker);
    const Table& t = ws.grid(table);

    print::PageSetup setup;
    // The page minus its margins, in points. For example, A4 landscape is 297 by 210 mm; less 10
    // mm a side that leaves 277 by 190 mm, about 785.2 by 538.6 pt.
    const QRectF content = device.pageLayout().paintRect(QPageLayout::Point);
    setup.contentWidthPt = content.width();
    setup.contentHeightPt = content.height();
    const print::PageLayout layout = print::layOut(print::shapeOfView(ws, panelPerPage), setup);

    const QString heading = QString::fromStdString(print::pageHeading(
        ws.fileName, print::viewTitle(marker), print::filterTexts(ws.view), date.toStdString()));
    // The registry table gets a navy header with white text. Other tables get a light grey header
    // in their look's text colour.
    const QColor headerBack = table == kRegistryTable ? QColor(0, 0, 128) : QColor(232, 232, 232);
    const QColor headerText = table == kRegistryTable ? QColor(Qt::white) : rgb(ws.look(table).textColor);
    const QColor gridLine(160, 160, 160);

    QPainter p;
    // A painter that cannot begin yields 0 pages, which writePdf reports as a failure.
    if (!p.begin(&device)) return 0;
    // Lengths below are in points; the device counts in its own dots.
    const double k = device.logicalDpiY() / 72.0;
    auto rect = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    QFont headingFont(kFontFamily);
    headingFont.setPointSizeF(kHeadingPoints);
    QFont cellFont(kFontFamily);
    // Only the table text follows the layout's scale: at scale 0.75 it is 6 pt, while the page
    // heading stays at 9.5 pt.
    cellFont.setPointSizeF(kTextPoints * layout.scale);
    // Shaped glyphs (the font's proportional digits in Japanese text) would lose their
    // characters in the PDF's text layer; plain glyphs keep the text searchable and copyable.
    cellFont.setStyleStrategy(QFont::PreferNoShaping);
    headingFont.setStyleStrategy(QFont::PreferNoShaping);
    QFont headerFont = cellFont;
    headerFont.setBold(true);
    const QFontMetricsF cellMetrics(cellFont, &device), headerMetrics(headerFont, &device);
    QPen linePen(gridLine);
    linePen.setWidthF(0.4 * k);

    // An empty range list prints every page. Ranges count from 1, hence n + 1. The return value is
    // the layout's page count, not the number printed.
    const QPageRanges ranges = device.pageRanges();
    const int pages = int(layout.pages.size());
    bool first = true;
    for (int n = 0; n < pages; ++n) {
        if (!ranges.isEmpty() && !ranges.contains(n + 1)) continue;
        // newPage only comes between printed pages; the first printed page is the one begin()
        // opened.
        if (!first) device.newPage();
        first = false;
        const print::Page& page = layout.pages[n];
        const print::ColumnBand& band = layout.bands[page.band];

        p.setFont(headingFont);
        p.setPen(Qt::black);
        // The heading fills the band above the rule, which is drawn 4 pt above the top of the
        // table.
        p.drawText(rect(0, 0, setup.contentWidthPt, setup.headingHeight - 6),
                   Qt::AlignLeft | Qt::AlignVCenter, heading);
        p.setPen(linePen);
        p.drawLine(rect(0, setup.headingHeight - 4, setup.contentWidthPt, 0).topLeft(),
                   rect(0, setup.headingHeight - 4, setup.contentWidthPt, 0).topRight());

        // The header row, then the data rows; the grid lines go over them once per page.
        const double top = setup.headingHeight;
        std::vector<CellStyle> styles;
        // One style per column of this band, in the same order as band.widths, so drawRow can
        // index both by i.
        for (int col : band.cols) styles.push_back(cellStyle(ws, table, col));
        double bandWidth = 0;
        for (double w : band.widths) bandWidth += w;
        p.fillRect(rect(0, top, bandWidth, layout.headerRowHeight), headerBack);
        double y = top;
        // Draws one row across the band and moves y down by its height. Header text comes from the
        // table's row 0 and is always left-aligned; data rows use displayText with the column's
        // colour and alignment. Blank or whitespace-only cells draw nothing. Longer text is cut
        // with an ellipsis to the padded width.
        auto drawRow = [&](int row, double height, bool header) {
            p.setFont(header ? headerFont : cellFont);
            const QFontMetricsF& m = header ? headerMetrics : cellMetrics;
            double x = 0;
            for (std::size_t i = 0; i < band.cols.size(); ++i) {
                const int col = band.cols[i];
                const double w = band.widths[i];
                const QString text =
                    QString::fromStdString(header ? t.cell(col, 0) : displayText(ws, table, col, row));
                if (!text.trimmed().isEmpty()) {
                    p.setPen(header ? headerText : rgb(styles[i].color));
                    const QRectF inner = rect(x + kPadPoints, y, w - 2 * kPadPoints, height);
                    p.drawText(inner,
                               header ? Qt::AlignLeft | Qt::AlignVCenter : alignmentOf(styles[i].align),
                               m.elidedText(text, Qt::ElideRight, inner.width()));
                }
                x += w;
            }
            y += height;
        };
        drawRow(0, layout.headerRowHeight, true);
        // Rows run from firstRow up to, but not including, endRow.
        for (int r = page.firstRow; r < page.endRow; ++r) drawRow(r, layout.rowHeight, false);
        p.setPen(linePen);
        double x = 0;
        // One vertical line more than there are columns: three columns give four lines, the last
        // at the band's full width.
        for (std::size_t i = 0; i <= band.widths.size(); ++i) {
            p.drawLine(rect(x, top, 0, 0).topLeft(), rect(x, y, 0, 0).topLeft());
            if (i < band.widths.size()) x += band.widths[i];
        }
        // Two lines more than the page's data rows. For rows 10 to 12 (endRow 13), five lines fall
        // at top, top + header, and then one, two and three row heights below that.
        for (int line = 0; line <= page.endRow - page.firstRow + 1; ++line) {
            const double at = line == 0 ? top : top + layout.headerRowHeight + (line - 1) * layout.rowHeight;
            p.drawLine(rect(0, at, 0, 0).topLeft(), rect(bandWidth, at, 0, 0).topLeft());
        }

        p.setFont(headingFont);
        p.setPen(Qt::black);
        // The page number counts against all pages of the layout, even when a range prints only
        // some.
        p.drawText(
            rect(0, setup.contentHeightPt - setup.footerHeight, setup.contentWidthPt, setup.footerHeight),
            Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(print::pageNumberText(n + 1, pages)));
    }
    p.end();
    return pages;
}

int writePdf(const Workspace& ws, const std::string& path, const Options& options) {
    AtomicFile file(path);
    AtomicDevice out(file);
    int pages = 0;
    {
        QPdfWriter writer(&out);
        writer.setCreator("Vantrel");
        writer.setTitle(QString::fromStdString(std::string(print::viewTitle(ws.view.marker))));
        setUpDevice(writer, options);
        pages = paintView(writer, ws, options.panelPerPage, today());
    }
    // A write error is reported first; after that, zero pages means painting could not start.
    if (out.failure) std::rethrow_exception(out.failure);
    if (pages == 0)
        throw FileError("ファイル「" + shownText(path) + "」に書き込めません: PDFを作れませんでした");
    // Only here does the target file get replaced, after every byte was written and at least one
    // page painted.
    file.commit();
    return pages;
}

// Year, month and day in yyyy/MM/dd form, zero-padded and separated by slashes.
QString today() { return QDate::currentDate().toString("yyyy/MM/dd"); }

}  // namespace printout
