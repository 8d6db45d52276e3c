#include "output/workbook.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/columns.h"
#include "model/errors.h"
#include "model/table.h"
#include "output/cellvalue.h"
#include "output/scratchfiles.h"
#include "output/sheetlayout.h"
#include "storage/filewrite.h"

namespace vantrel {

using namespace detail;

namespace {

constexpr double kRowHeight = 22.8;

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

// U+FFFE or U+FFFF (EF BF BE, EF BF BF), which the file cannot hold as they stand.
bool nonCharacterAt(std::string_view s, std::size_t i) {
    return s[i] == '\xEF' && i + 2 < s.size() && s[i + 1] == '\xBF' &&
           (s[i + 2] == '\xBE' || s[i + 2] == '\xBF');
}

// A character that reaches the file as an escape "_xHHHH_": the control characters the
// library escapes (all but TAB and LF) and the two that escapeForFile escapes.
bool writtenEscapedAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    return (c < 0x20 && c != '\t' && c != '\n') || nonCharacterAt(s, i);
}

// The file format reads "_xHHHH_" in a text as an escaped character and cannot hold U+FFFE or
// U+FFFF at all (a reader rejects the sheet). Such texts are escaped so that the cell shows the
// text as it stands: an underscore that a reader would take as the start of an escape is
// written "_x005F_" (the escaped underscore). Besides the four hex digits of the format, some
// spreadsheet programs read one to three ("_x1F_") for control characters and the underscore,
// and the closing underscore may come from the escape of the next character (a control
// character, U+FFFE). nullopt when the text needs nothing.
std::optional<std::string> escapeForFile(std::string_view s) {
    const auto escapeAt = [&](std::size_t i) {
        if (s[i] != '_') return nonCharacterAt(s, i);
        if (i + 2 >= s.size() || s[i + 1] != 'x') return false;
        std::size_t j = i + 2;
        while (j < s.size() && j < i + 6 && isHex(s[j])) ++j;
        return j > i + 2 && j < s.size() && (s[j] == '_' || writtenEscapedAt(s, j));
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

// Characters in a UTF-8 text, as the library counts them against its cell limit.
std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The text a cell's text is written as, in `buffer` unless it is `text` itself: up to a NUL,
// which the file cannot hold, at most kMaxCellChars characters, escaped where the file format
// would read it otherwise. The library checks its limit on the escaped text, where an escaped
// underscore counts 7 characters, so a text whose escapes take it over is cut further, to the
// longest beginning whose escaped form fits. `cut` tells whether anything was left out.
const char* textForFile(const std::string& text, std::string& buffer, bool& cut) {
    const std::string_view upToNul(text.c_str());
    const std::string_view s = clipCellText(upToNul);
    cut = s.size() < text.size();
    std::optional<std::string> escaped;
    if (s.find('_') != std::string_view::npos || s.find('\xEF') != std::string_view::npos)
        escaped = escapeForFile(s);
    if (!escaped) {
        if (s.size() == upToNul.size()) return text.c_str();
        buffer.assign(s);
        return buffer.c_str();
    }
    if (charCount(*escaped) > kMaxCellChars) {
        std::vector<std::size_t> ends;  // the byte after each character
        for (std::size_t i = 1; i <= s.size(); ++i)
            if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ends.push_back(i);
        const auto fits = [&](std::size_t end) {
            const std::string_view head = s.substr(0, end);
            const std::optional<std::string> e = escapeForFile(head);
            return charCount(e ? std::string_view(*e) : head) <= kMaxCellChars;
        };
        // The escaped length grows with the beginning taken: the longest that fits.
        const auto first = std::partition_point(ends.begin(), ends.end(), fits);
        const std::string_view head = s.substr(0, first == ends.begin() ? 0 : *(first - 1));
        escaped = escapeForFile(head);
        if (!escaped) escaped = std::string(head);
        cut = true;
    }
    buffer = std::move(*escaped);
    return buffer.c_str();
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
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return "文字が長すぎます";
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

// "拾出表!Y2": sheet `sheet`, column index c, table row y.
std::string cellName(int sheet, unsigned c, int y) {
    return std::string(kSheetNames[std::size_t(sheet - 1)]) + "!" + columnLetters(c) + std::to_string(y + 1);
}

}  // namespace

struct WorkbookWriter::Impl {
    std::string path;
    std::string shown;   // how messages name the file
    std::string folder;  // the workbook's folder, where the library keeps its scratch files
    ScratchFiles scratch;
    std::vector<std::string> cutCells;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    // Formats by (alignment, thousands, shrink, date form), made once per workbook.
    std::map<std::tuple<int, bool, bool, int>, lxw_format*> formats;

    [[noreturn]] void failed(lxw_error e, const std::string& where = {}) const {
        if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            throw FileError("エクセル変換できません: 行数がワークシートの上限 (1048576 行) を超えています");
        if (scratch.error()) writeFailed();
        throw FileError(shown + "を作れませんでした（" + (where.empty() ? "" : where + ": ") +
                        libraryReason(e, 0) + "）");
    }
    void check(lxw_error e) const {
        if (e != LXW_NO_ERROR) failed(e);
    }
    // A cell the library refused: the message names it.
    void checkCell(lxw_error e, int sheet, unsigned c, int y) const {
        if (e != LXW_NO_ERROR) failed(e, cellName(sheet, c, y));
    }
    // The library could not keep what it was given in its scratch files.
    [[noreturn]] void writeFailed() const {
        throw FileError(shown + "を書き込めませんでした（" + systemReason(scratch.error()) + "）");
    }
    void checkScratch() const {
        if (scratch.error()) writeFailed();
    }

    lxw_format* format(Align align, bool thousands, bool shrink, int date) {
        if (align == kDefault && !thousands && !shrink && date == 0) return nullptr;
        auto& f = formats[{align, thousands, shrink, date}];
        if (!f) {
            f = workbook_add_format(book);
            if (!f) failed(LXW_ERROR_MEMORY_MALLOC_FAILED);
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
    d->shown = shown.empty() ? "エクセルファイル「" + shownText(path) + "」" : shown;
    d->folder = folderOf(path);
    // Rows go to scratch files as they are written, so a large take-off costs little memory;
    // they are kept beside the workbook, on the disk it is written to.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->folder.data();
    LibraryOutput output;
    ScratchFiles::Watch watch(d->scratch);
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
            const int error = d->scratch.error() ? d->scratch.error() : errno;
            lxw_workbook_free(d->book);
            d->book = nullptr;
            output.end(false);
            throw FileError(d->shown + "を作れませんでした（" +
                            libraryReason(LXW_ERROR_CREATING_TMPFILE, error) + "）");
        }
        d->sheets.push_back(ws);
    }
    // Each sheet made its row file through lxw_tmpfile() above; a library that bypassed it
    // would lose rows on a full disk without a word, so it is not used.
    if (d->scratch.made() < int(kSheetNames.size())) {
        lxw_workbook_free(d->book);
        d->book = nullptr;
        output.end(false);
        throw FileError(d->shown + "を作れませんでした（作業用の一時ファイルを確かめられません）");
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
    std::string buffer;
    for (int y = 0; y < table.rowCount(); ++y) {
        if (y % kRowsPerReport == 0) {
            d->checkScratch();
            if (rowsDone && !rowsDone(y, table.rowCount())) throw ExportCancelled();
        }
        if (table.emptyAt(kNoColumn, y) && !(layout.column4Counts && !table.emptyAt(kTotalLabelColumn, y)))
            continue;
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
            lxw_error e = LXW_NO_ERROR;
            switch (v.kind) {
                case CellValue::Blank:
                    e = worksheet_write_blank(ws, row, at, header ? headerFormats[c] : dataFormats[c]);
                    break;
                case CellValue::Number:
                    e = worksheet_write_number(ws, row, at, v.number,
                                               header ? headerFormats[c] : dataFormats[c]);
                    break;
                case CellValue::Date: {
                    lxw_datetime dt{v.year, v.month, v.day, 0, 0, 0};
                    e = worksheet_write_datetime(
                        ws, row, at, &dt,
                        d->format(header ? alignOf(col, true) : alignOf(col, false), col.marks & kThousands,
                                  col.marks & kShrink, v.padded ? 1 : 2));
                    break;
                }
                case CellValue::Text: {
                    bool cut = false;
                    const char* out = textForFile(cellText, buffer, cut);
                    // The cell could not take the whole text: the user is told which.
                    if (cut) d->cutCells.push_back(cellName(sheet, unsigned(c), y));
                    e = worksheet_write_string(ws, row, at, out, header ? headerFormats[c] : dataFormats[c]);
                    break;
                }
            }
            d->checkCell(e, sheet, unsigned(c), y);
        }
    }
    d->checkScratch();
}

const std::vector<std::string>& WorkbookWriter::cutCells() const { return d->cutCells; }

void WorkbookWriter::close() {
    lxw_workbook* book = d->book;
    d->book = nullptr;
    LibraryOutput output;
    ScratchFiles::Watch watch(d->scratch);
    errno = 0;
    const lxw_error e = workbook_close(book);  // frees the workbook whatever the outcome
    const int err = errno;
    if (e == LXW_NO_ERROR && !d->scratch.error()) return;
    output.end(false);
    if (d->scratch.error()) d->writeFailed();
    throw FileError(d->shown + "を書き込めませんでした（" + libraryReason(e, err) + "）");
}

}  // namespace vantrel
