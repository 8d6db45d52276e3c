#include "output/workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "model/columns.h"
#include "model/errors.h"
#include "model/table.h"
#include "storage/filewrite.h"
#include "summary/steps.h"

namespace vantrel {

const std::array<std::string_view, kSheetCount> kSheetNames = {
    "登録器具リスト",     "拾出表",           "全負荷集計",       "照明負荷設備",
    "コンセント負荷設備", "FCUｺﾝｾﾝﾄ負荷設備", "OA負荷設備",       "非常照明負荷設備",
    "その他負荷設備",     "盤負荷リスト",     "盤負荷(照明)",     "盤負荷(コンセント)",
    "盤負荷(FCUｺﾝｾﾝﾄ)",   "盤負荷(ＯＡ)",     "盤負荷(非常照明)", "盤負荷(その他)",
    "盤回路(容量確認)",   "場所別集計",       "場所(照明)",       "場所(コンセント)",
    "場所(FCUｺﾝｾﾝﾄ)",     "場所(ＯＡ)",       "場所(非常照明)",   "場所(その他)"};

namespace {

// ---- Classifying cell texts ----------------------------------------------------------------

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number: [+-]digits[.digits][(e|E)[+-]digits], at least one mantissa digit.
std::optional<double> plainNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::string digits;  // mantissa digits without the point, for the significance check
    while (i < s.size() && isDigit(s[i])) digits += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) digits += s[i++];
    }
    if (digits.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t expDigits = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == expDigits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    // More than 15 significant digits cannot be held by a spreadsheet number: keep the text.
    const auto first = digits.find_first_not_of('0');
    if (first != std::string::npos) {
        const auto last = digits.find_last_not_of('0');
        if (last - first + 1 > 15) return std::nullopt;
    }

    double value = 0;
    const std::string_view body = s.substr(s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

}  // namespace

CellValue classifyCell(std::string_view text, bool dateColumn) {
    CellValue v;
    if (text.empty()) return v;
    if (const auto n = plainNumber(text)) {
        v.kind = CellValue::Number;
        v.number = *n;
        return v;
    }
    if (dateColumn) {
        // yyyy/m/d with a four-digit year and one- or two-digit month and day.
        const auto p1 = text.find('/');
        const auto p2 = p1 == std::string_view::npos ? p1 : text.find('/', p1 + 1);
        auto num = [&](std::string_view part, std::size_t minLen, std::size_t maxLen, int& out) {
            if (part.size() < minLen || part.size() > maxLen) return false;
            for (char c : part)
                if (!isDigit(c)) return false;
            out = std::stoi(std::string(part));
            return true;
        };
        int y, m, d;
        if (p2 != std::string_view::npos && num(text.substr(0, p1), 4, 4, y) &&
            num(text.substr(p1 + 1, p2 - p1 - 1), 1, 2, m) && num(text.substr(p2 + 1), 1, 2, d) &&
            y >= 1900 &&
            std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month(unsigned(m)),
                                        std::chrono::day(unsigned(d))}
                .ok()) {
            v.kind = CellValue::Date;
            v.year = y;
            v.month = m;
            v.day = d;
            v.padded = p2 - p1 - 1 == 2 && text.size() - p2 - 1 == 2;
            return v;
        }
    }
    v.kind = CellValue::Text;
    return v;
}

// ---- Sheet layouts -------------------------------------------------------------------------

namespace {

enum Align : std::uint8_t { kDefault, kCentre, kJustify };
enum Mark : unsigned {
    kHeaderCentre = 1,  // the header row (sheet row 1) is centred
    kThousands = 2,     // the "1,000" mark: #,##0
    kShrink = 4,        // shrink to fit (libxlsxwriter leaves it out on justified cells, which cannot shrink)
    kZeroBlank = 8,     // "0" is written as an empty cell
    kCentre11 = 16,     // centred on every row of sheet 11
    kDateCol = 32,      // a date column
};

struct ColumnSpec {
    int tableCol;  // -1: width only, nothing written
    double width;
    Align align;
    unsigned marks;
};

struct LayoutSpec {
    std::vector<ColumnSpec> columns;
    bool column4Counts;  // a row is written when column 0 or column 4 is not empty
    int pagesTall;
    const char* footer;
};

constexpr unsigned H = kHeaderCentre, K = kThousands, S = kShrink, Z = kZeroBlank, C11 = kCentre11,
                   D = kDateCol;

// "P. n" prints in the right footer, where the page setup puts it.
constexpr const char* kRightPageFooter = "&R P. &P";
constexpr const char* kCentrePageFooter = "&C&P";

const LayoutSpec& layoutFor(SheetLayout layout) {
    static const LayoutSpec registry{{{0, 5, kCentre, H},
                                      {1, 14, kCentre, H | S},
                                      {2, 40, kDefault, S},
                                      {3, 12, kJustify, H | S},
                                      {4, 11, kJustify, H | S},
                                      {5, 9, kDefault, H | K},
                                      {6, 9, kDefault, H | K},
                                      {7, 9, kCentre, H},
                                      {8, 9, kCentre, H},
                                      {9, 9, kCentre, H},
                                      {10, 17.5, kDefault, H | S}},
                                     false,
                                     11,
                                     kRightPageFooter};
    static const LayoutSpec takeoff{
        {{0, 5, kCentre, H},        {1, 5, kCentre, H},        {2, 12, kCentre, H},
         {3, 9, kCentre, H},        {4, 9, kCentre, H},        {5, 17.5, kJustify, H | S},
         {6, 9, kCentre, H | K},    {7, 12, kJustify, H},      {8, 12, kCentre, H},
         {9, 40, kJustify, H},      {10, 12, kJustify, H},     {11, 11, kJustify, H | S},
         {12, 9, kDefault, H | K},  {13, 9, kDefault, H | K},  {14, 9, kDefault, H | K},
         {15, 9, kCentre, H},       {16, 9, kJustify, H},      {17, 9, kDefault, H | K},
         {18, 12, kDefault, H | K}, {19, 12, kDefault, H | K}, {20, 12, kCentre, H},
         {24, 12, kJustify, H | D}, {25, 12, kJustify, H | D}, {27, 18, kJustify, H},
         {31, 40, kJustify, H}},
        false,
        20,
        kRightPageFooter};
    static const LayoutSpec type{{{ts::no, 5, kCentre, H},
                                  {ts::symbol, 12, kCentre, H},
                                  {ts::fixture_name, 40, kJustify, H},
                                  {ts::model_no, 12, kJustify, H},
                                  {ts::maker, 11, kJustify, H | S},
                                  {ts::quantity, 9, kDefault, H | K},
                                  {ts::capacity_w, 9, kDefault, H | K},
                                  {ts::total_va, 12, kDefault, H | K | Z},
                                  {ts::unit_price, 9, kDefault, H | K | Z},
                                  {ts::amount, 12, kDefault, H | K | Z},
                                  {ts::compressed_amount, 12, kDefault, H | K | Z}},
                                 true,
                                 11,
                                 kCentrePageFooter};
    static const LayoutSpec panel{{{pl::no, 5, kCentre, H},
                                   {pl::tr_no, 12, kJustify, H | S},
                                   {pl::panel_no, 12, kCentre, H},
                                   {pl::circuit_no, 9, kCentre, H},
                                   {pl::circuit_type, 9, kCentre, H | S},
                                   {pl::voltage, 9, kCentre, H | S},
                                   {pl::symbol, 12, kCentre, H},
                                   {pl::place, 27, kJustify, H},
                                   {pl::load_type, 27, kJustify, H},
                                   {pl::model_no, 20, kJustify, H | C11},
                                   {pl::quantity, 8, kDefault, H | K | Z | C11},
                                   {pl::capacity_w, 8, kDefault, H | K | Z | C11},
                                   {pl::power_factor, 8, kDefault, H | K | Z | C11},
                                   {pl::total_va, 12, kDefault, H | K | Z},
                                   {pl::remote_name, 16, kJustify, H | Z},
                                   {pl::remarks, 40, kJustify, H | Z}},
                                  true,
                                  11,
                                  kCentrePageFooter};
    static const LayoutSpec place{{{ps::no, 5, kCentre, H},
                                   {ps::place, 12, kJustify, H},
                                   {ps::symbol, 12, kJustify, H},
                                   {ps::fixture_name, 40, kJustify, H},
                                   {ps::model_no, 12, kJustify, H},
                                   {ps::maker, 11, kJustify, H | S},
                                   {ps::quantity, 9, kDefault, H | K},
                                   {ps::capacity_w, 9, kDefault, H | K},
                                   {ps::total_va, 12, kDefault, H | K | Z},
                                   {ps::unit_price, 9, kDefault, H | K},
                                   {ps::amount, 12, kDefault, H | K | Z},
                                   {ps::compressed_amount, 12, kDefault, H | K | Z},
                                   {ps::division, 12, kCentre, H},
                                   {-1, 12, kDefault, 0}},
                                  false,
                                  14,
                                  kCentrePageFooter};
    switch (layout) {
        case SheetLayout::Registry:
            return registry;
        case SheetLayout::Takeoff:
            return takeoff;
        case SheetLayout::Type:
            return type;
        case SheetLayout::Panel:
            return panel;
        default:
            return place;
    }
}

constexpr double kRowHeight = 22.8;
constexpr std::size_t kMaxCellChars = 32767;  // the most characters a spreadsheet cell holds

// Cuts a UTF-8 text to at most kMaxCellChars characters.
std::string_view clipCellText(std::string_view s) {
    if (s.size() <= kMaxCellChars) return s;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == kMaxCellChars) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The file format reads "_xHHHH_" in a text as an escaped character and cannot hold U+FFFE or
// U+FFFF at all (a reader rejects the sheet). Such texts are escaped so that the cell shows the
// text as it stands; nullopt when the text needs nothing.
std::optional<std::string> escapeForFile(std::string_view s) {
    const auto escapeAt = [&](std::size_t i) {
        if (s[i] == '_')
            return i + 7 <= s.size() && s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3]) &&
                   isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == '_';
        return s[i] == '\xEF' && i + 2 < s.size() && s[i + 1] == '\xBF' &&
               (s[i + 2] == '\xBE' || s[i + 2] == '\xBF');
    };
    std::size_t i = 0;
    while (i < s.size() && !escapeAt(i)) ++i;
    if (i == s.size()) return std::nullopt;
    std::string out(s.substr(0, i));
    for (; i < s.size(); ++i) {
        if (!escapeAt(i)) {
            out += s[i];
        } else if (s[i] == '_') {
            out += "_x005F_";
        } else {
            out += s[i + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
            i += 2;
        }
    }
    return out;
}

// What went wrong inside the workbook library, in words; the errno of a failed file
// operation says it better when there is one.
std::string libraryReason(lxw_error e, int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG || error == EACCES || error == EPERM ||
        error == EROFS || error == EIO || error == ENOENT || error == EMFILE || error == ENFILE)
        return systemReason(error);
    switch (e) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "メモリーが足りません";
        case LXW_ERROR_CREATING_XLSX_FILE:
            return "ファイルを作れません";
        case LXW_ERROR_CREATING_TMPFILE:
            return "作業用の一時ファイルを作れません";
        case LXW_ERROR_READING_TMPFILE:
            return "作業用の一時ファイルを読めません";
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return "ファイルに書き込めません。ディスクの空き容量を確かめてください";
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
            return "ファイルを圧縮できません";
        default:
            return "書き出しのエラー (" + std::to_string(int(e)) + ")";
    }
}

// Holds back what the workbook library prints on standard error while it runs: its own
// English lines would follow our message. What it printed is passed on when the step
// succeeded (nothing is lost then) and dropped when our message takes its place.
class LibraryOutput {
public:
    LibraryOutput() {
        int fds[2];
        std::fflush(stderr);
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        saved_ = ::dup(2);
        if (saved_ < 0 || ::dup2(fds[1], 2) < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            if (saved_ >= 0) ::close(saved_);
            saved_ = -1;
            return;
        }
        ::close(fds[1]);
        read_ = fds[0];
    }
    ~LibraryOutput() { end(true); }
    LibraryOutput(const LibraryOutput&) = delete;
    LibraryOutput& operator=(const LibraryOutput&) = delete;

    // Restores standard error; passes on what was printed when `keep`.
    void end(bool keep) {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(read_, buf, sizeof buf)) > 0)
            if (keep && ::write(2, buf, std::size_t(n)) < 0) break;
        ::close(read_);
    }

private:
    int saved_ = -1, read_ = -1;
};

// "A", "Z", "AA", … for column index c (0-based).
std::string columnLetters(unsigned c) {
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

}  // namespace

SheetLayout layoutOfSheet(int sheet) {
    if (sheet == 1) return SheetLayout::Registry;
    if (sheet == 2) return SheetLayout::Takeoff;
    if (sheet <= 9) return SheetLayout::Type;
    if (sheet <= 17) return SheetLayout::Panel;
    return SheetLayout::Place;
}

SheetColumns sheetColumns(int sheet) {
    const LayoutSpec& layout = layoutFor(layoutOfSheet(sheet));
    SheetColumns out;
    out.column4Counts = layout.column4Counts;
    for (const ColumnSpec& c : layout.columns) out.tableColumns.push_back(c.tableCol);
    return out;
}

// ---- Writing -------------------------------------------------------------------------------

struct WorkbookWriter::Impl {
    std::string path;
    std::string shown;  // how messages name the file
    std::vector<std::string> cutCells;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    // Formats by (alignment, thousands, shrink, date form), made once per workbook.
    std::map<std::tuple<int, bool, bool, int>, lxw_format*> formats;

    [[noreturn]] void failed(lxw_error e) const {
        if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            throw FileError("エクセル変換できません: 行数がワークシートの上限 (1048576 行) を超えています");
        throw FileError(shown + "を作れませんでした（" + libraryReason(e, 0) + "）");
    }
    void check(lxw_error e) const {
        if (e != LXW_NO_ERROR) failed(e);
    }

    lxw_format* format(Align align, bool thousands, bool shrink, int date) {
        if (align == kDefault && !thousands && !shrink && date == 0) return nullptr;
        auto& f = formats[{align, thousands, shrink, date}];
        if (!f) {
            f = workbook_add_format(book);
            if (align == kCentre) format_set_align(f, LXW_ALIGN_CENTER);
            if (align == kJustify) format_set_align(f, LXW_ALIGN_JUSTIFY);
            if (thousands) format_set_num_format(f, "#,##0");
            if (date == 1) format_set_num_format(f, "yyyy/mm/dd");
            if (date == 2) format_set_num_format(f, "yyyy/m/d");
            if (shrink) format_set_shrink(f);
        }
        return f;
    }
};

WorkbookWriter::WorkbookWriter(const std::string& path, const std::string& shown)
    : d(std::make_unique<Impl>()) {
    d->path = path;
    d->shown = shown.empty() ? "エクセルファイル「" + path + "」" : shown;
    // Rows go to temporary files as they are written, so a large take-off costs little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    LibraryOutput output;
    errno = 0;
    d->book = workbook_new_opt(path.c_str(), &options);
    if (!d->book) {
        const int error = errno;
        output.end(false);
        throw FileError(d->shown + "を作れませんでした（" +
                        libraryReason(LXW_ERROR_CREATING_XLSX_FILE, error) + "）");
    }
    for (std::string_view name : kSheetNames) {
        errno = 0;
        lxw_worksheet* ws = workbook_add_worksheet(d->book, std::string(name).c_str());
        if (!ws) {
            const int error = errno;
            lxw_workbook_free(d->book);
            output.end(false);
            throw FileError(d->shown + "を作れませんでした（" +
                            libraryReason(LXW_ERROR_CREATING_TMPFILE, error) + "）");
        }
        d->sheets.push_back(ws);
    }
}

WorkbookWriter::~WorkbookWriter() {
    if (d->book) lxw_workbook_free(d->book);
}

void WorkbookWriter::fillSheet(int sheet, const Table& table, const std::function<void()>& beforeRows,
                               const std::function<bool(int done, int total)>& rowsDone) {
    lxw_worksheet* ws = d->sheets.at(sheet - 1);
    const LayoutSpec& layout = layoutFor(layoutOfSheet(sheet));

    worksheet_fit_to_pages(ws, 1, std::uint16_t(layout.pagesTall));
    d->check(worksheet_set_header(ws, "&L&A"));
    d->check(worksheet_set_footer(ws, layout.footer));
    worksheet_set_start_page(ws, 1);
    worksheet_set_paper(ws, 9);
    worksheet_set_landscape(ws);
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        d->check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), layout.columns[c].width, nullptr));

    if (beforeRows) beforeRows();

    // The header row is centred where the layout says; sheet 11 centres its amount columns.
    const auto alignOf = [&](const ColumnSpec& col, bool header) {
        if ((header && (col.marks & kHeaderCentre)) || (sheet == 11 && (col.marks & kCentre11)))
            return kCentre;
        return col.align;
    };
    std::vector<lxw_format*> headerFormats, dataFormats;
    for (const ColumnSpec& col : layout.columns) {
        headerFormats.push_back(
            d->format(alignOf(col, true), col.marks & kThousands, col.marks & kShrink, 0));
        dataFormats.push_back(d->format(alignOf(col, false), col.marks & kThousands, col.marks & kShrink, 0));
    }

    constexpr int kRowsPerReport = 4096;
    for (int y = 0; y < table.rowCount(); ++y) {
        if (rowsDone && y % kRowsPerReport == 0 && !rowsDone(y, table.rowCount())) throw ExportCancelled();
        if (table.emptyAt(0, y) && !(layout.column4Counts && !table.emptyAt(kTotalLabelColumn, y))) continue;
        const lxw_row_t row = lxw_row_t(y);
        d->check(worksheet_set_row(ws, row, kRowHeight, nullptr));
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            const ColumnSpec& col = layout.columns[c];
            if (col.tableCol < 0) continue;
            const bool header = y == 0;
            const std::string& cellText = table.cell(col.tableCol, y);
            std::string_view text = cellText;
            if ((col.marks & kZeroBlank) && text == "0") text = {};
            const CellValue v = classifyCell(text, col.marks & kDateCol);
            const lxw_col_t at = lxw_col_t(c);
            switch (v.kind) {
                case CellValue::Blank:
                    d->check(worksheet_write_blank(ws, row, at, header ? headerFormats[c] : dataFormats[c]));
                    break;
                case CellValue::Number:
                    d->check(worksheet_write_number(ws, row, at, v.number,
                                                    header ? headerFormats[c] : dataFormats[c]));
                    break;
                case CellValue::Date: {
                    lxw_datetime dt{v.year, v.month, v.day, 0, 0, 0};
                    d->check(worksheet_write_datetime(
                        ws, row, at, &dt,
                        d->format(header ? alignOf(col, true) : alignOf(col, false), col.marks & kThousands,
                                  col.marks & kShrink, v.padded ? 1 : 2)));
                    break;
                }
                case CellValue::Text: {
                    const char* out = cellText.c_str();
                    std::string clipped;
                    if (cellText.size() > kMaxCellChars) out = (clipped = clipCellText(cellText)).c_str();
                    // The cell ends at a NUL or at its character limit: the user is told which.
                    if (std::strlen(out) < cellText.size())
                        d->cutCells.push_back(std::string(kSheetNames[std::size_t(sheet - 1)]) + "!" +
                                              columnLetters(unsigned(c)) + std::to_string(y + 1));
                    std::optional<std::string> escaped;
                    if (cellText.find('_') != std::string::npos || cellText.find('\xEF') != std::string::npos)
                        if ((escaped = escapeForFile(out))) out = escaped->c_str();
                    d->check(
                        worksheet_write_string(ws, row, at, out, header ? headerFormats[c] : dataFormats[c]));
                    break;
                }
            }
        }
    }
}

const std::vector<std::string>& WorkbookWriter::cutCells() const { return d->cutCells; }

void WorkbookWriter::close() {
    lxw_workbook* book = d->book;
    d->book = nullptr;
    LibraryOutput output;
    errno = 0;
    const lxw_error e = workbook_close(book);  // frees the workbook whatever the outcome
    if (e == LXW_NO_ERROR) return;
    const int err = errno;
    output.end(false);
    throw FileError(d->shown + "を書き込めませんでした（" + libraryReason(e, err) + "）");
}

// ---- The temporary file and saving ---------------------------------------------------------

namespace {

std::string parentDir(const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string tempDirOr(const std::string& dir) {
    if (!dir.empty()) return dir;
    std::error_code ec;
    std::string where = std::filesystem::temp_directory_path(ec).string();
    return ec || where.empty() ? "/tmp" : where;
}

}  // namespace

BuiltWorkbook::BuiltWorkbook(const std::string& dir, const std::string& target)
    : file_(std::make_unique<TemporaryWorkbookFile>(tempDirOr(dir))), target_(target) {}

BuiltWorkbook::~BuiltWorkbook() = default;
BuiltWorkbook::BuiltWorkbook(BuiltWorkbook&& other) noexcept = default;

BuiltWorkbook BuiltWorkbook::besideTarget(const std::string& target) {
    if (const int e = writeProtection(resolveWriteTarget(target)))
        throw FileError("エクセルファイル「" + target + "」を保存できませんでした（" + systemReason(e) +
                        "）");
    return BuiltWorkbook(parentDir(target), target);
}

const std::string& BuiltWorkbook::path() const { return file_->path(); }

std::string BuiltWorkbook::shownName() const {
    if (!target_.empty()) return "エクセルファイル「" + target_ + "」";
    return "一時フォルダー「" + parentDir(path()) + "」のエクセルファイル";
}

void BuiltWorkbook::saveAs(const std::string& target) {
    if (const int e = file_->moveTo(target))
        throw FileError("エクセルファイル「" + target + "」を保存できませんでした（" + systemReason(e) +
                        "）");
}

std::string cutCellsMessage(const std::vector<std::string>& cells) {
    if (cells.empty()) return {};
    constexpr std::size_t kListed = 20;
    std::string list;
    for (std::size_t i = 0; i < cells.size() && i < kListed; ++i) list += (i ? "、" : "") + cells[i];
    if (cells.size() > kListed) list += " ほか " + std::to_string(cells.size() - kListed) + " セル";
    return "次のセルの文字は、エクセルの 1 セルに入る " + std::to_string(kMaxCellChars) +
           " 文字を超えるか NUL "
           "文字を含むため、途中までしか書き出していません（プロジェクトファイルには全文が残ります）。\n" +
           list;
}

// Rows sheet `sheet` would have for `table`: up to the last row the sheet writes.
int sheetRows(int sheet, const Table& table) {
    const bool column4Counts = layoutFor(layoutOfSheet(sheet)).column4Counts;
    for (int y = table.lastStoredRow(); y >= 0; --y)
        if (!table.emptyAt(0, y) || (column4Counts && !table.emptyAt(kTotalLabelColumn, y))) return y + 1;
    return 0;
}

}  // namespace vantrel
