/*
 * Reads an xlsx or ods workbook into a SheetFile by parsing it in a forked child process under
 * address-space and CPU limits, so a crash, runaway allocation or endless parse ends only the
 * child. In the child, the orcus reader drives Factory, which hands out SharedStrings, Styles,
 * GlobalSettings, References and one SheetReceiver per sheet; only the chosen sheet's receiver,
 * with its Formula and ArrayFormula, writes RawCells into the one CellSink. Once the parse ends
 * and the styles are known, Factory::sendCells turns numbers into text or dates, and the child
 * writes one buffer of tagged records to a pipe and exits. The parent reads to end of file, maps a
 * signal or failure record to a FileError, then decodes the records, picks the sheet again by name
 * or index, and lays the cells out in row order.
 */
#include "catalog/workbook.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "catalog/utf8.h"
#include "model/errors.h"
#include "model/numbers.h"

namespace vantrel::catalog {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

namespace {

// ---- What the child sends: records of a tag byte and little-endian fields. ----
// 'F' u8 format; 'N' text: a sheet name; 'C' u32 row, u32 col, u8 kind, u8 formula, text;
// 'E' text: the library's message; 'M': out of memory; 'Z': too many cells; 'D': done.

void putU32(std::string& out, std::uint32_t v) {
    // Writes the low byte first: 258 becomes the bytes 02 01 00 00, which Reader::u32 reads back
    // in the same order.
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
// A 4-byte length and then the raw bytes with no terminator, so the text may hold any byte, zero
// included.
void putText(std::string& out, std::string_view s) {
    putU32(out, std::uint32_t(s.size()));
    out.append(s);
}

// Pads to two digits, so 5 becomes "05"; values of 10 and up pass unchanged.
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// A date (and time when it has one) as the import shows it: 2024-01-15, 2024-01-15 09:30.
std::string dateText(int y, int mo, int d, int h, int mi, double s) {
    std::string t = std::to_string(y) + "-" + twoDigits(mo) + "-" + twoDigits(d);
    // The time is added when the hour or minute is nonzero or at least half a second remains, so
    // 09:30 prints and exact midnight gives the date alone; seconds are never printed.
    if (h || mi || s >= 0.5) t += " " + twoDigits(h) + ":" + twoDigits(mi);
    return t;
}

// Days since 1970-01-01 → civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, int& m, int& d) {
    // Adding 719468 moves the epoch to 0000-03-01, so each era of 400 years (146097 days) starts
    // just after a leap day. Trace z = 0: era 4, day of era 135080, year of era 369, day of year
    // 306, month index 10, giving 1970-01-01.
    z += 719468;
    // Floors the division for negative counts, so days before 0000-03-01 fall in the era below
    // instead of rounding toward zero.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0 is March, 10 is January), putting February last so its length
    // never shifts the other months.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, since the computed year began in March.
    y = int(yy + (m <= 2));
}

// The inverse of civilFromDays; sendCells uses it once to turn the workbook's origin into days
// since 1970, so 1899-12-30 gives -25569.
long long daysFromCivil(int y, int m, int d) {
    // Counts January and February in the year before, so the year starts in March as in
    // civilFromDays.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Number formats that show a date or a time: the built-in ones, and a code with a date or
// time letter outside quotes, brackets and escapes.
bool isDateFormat(std::size_t id, const std::string& code) {
    // Built-in number format ids that show a date or time; an id in these ranges counts as a date
    // whatever code comes with it.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.empty()) return false;
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Text between double quotes is literal, so a quoted letter never makes a date.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // A backslash escapes the next character and _ or * takes one character for padding, so
        // that next character is skipped unchecked.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        // Bracketed parts such as a color or a condition are passed over, so [Red]0.00 has no date
        // letter.
        if (c == '[') bracket = true;
        if (c == ']') bracket = false;
        if (bracket) continue;
        // Any of these letters left over marks a date: yyyy-mm-dd and h:mm are dates, while 0.00
        // and #,##0 are not.
        switch (c) {
            case 'y':
            case 'Y':
            case 'd':
            case 'D':
            case 'm':
            case 'M':
            case 'h':
            case 'H':
            case 's':
            case 'S':
            case 'e':
            case 'g':
                if (code.compare(i, 7, "General") == 0) {
                    i += 6;
                    continue;
                }
                return true;
            default:
                break;
        }
    }
    return false;
}

// One cell as the reader reports it; value holds a number until sendCells turns it into text, and
// text holds every other kind.
struct RawCell {
    std::uint32_t row, col;
    CellKind kind;
    bool formula;
    std::string text;
    std::size_t xf = 0;  // the cell format + 1; 0 for none
    double value = 0;
};

// The chosen sheet's cells as the library reports them.
class CellSink {
public:
    std::deque<RawCell> cells;                               // no moves as it grows
    std::unordered_map<std::uint64_t, std::size_t> formats;  // row << 32 | col → xf
    // Packs a position into one key with the row in the high 32 bits: row 2, column 3 gives
    // 0x0000000200000003.
    static std::uint64_t at(std::uint32_t r, std::uint32_t c) { return std::uint64_t(r) << 32 | c; }

    // Appends an empty cell and returns it for the caller to fill. A negative address throws
    // runtime_error, sent as an 'E' record, and reaching kMaxSheetCells throws TooManyCells, sent
    // as 'Z'.
    RawCell& put(orcus::spreadsheet::row_t r, orcus::spreadsheet::col_t c) {
        if (r < 0 || c < 0) throw std::runtime_error("negative cell address");
        if (cells.size() >= kMaxSheetCells) throw TooManyCells();
        cells.push_back({std::uint32_t(r), std::uint32_t(c), CellKind::Empty, false, {}, 0, 0});
        return cells.back();
    }
    // Not derived from std::exception, so only its own catch in childRead takes it.
    struct TooManyCells {};
};

// The shared string table; set_string's ids are positions in strings.
class SharedStrings final : public iface::import_shared_strings {
public:
    std::vector<std::string> strings;
    std::unordered_map<std::string, std::size_t> index;
    std::string segments;

    // append always makes a new entry, even for a string already present.
    size_t append(std::string_view s) override {
        strings.emplace_back(s);
        return strings.size() - 1;
    }
    // add reuses the id of an equal string added before through add; strings from append or
    // commit_segments are not in index, so an equal string from add gets a second id.
    size_t add(std::string_view s) override {
        auto [it, fresh] = index.try_emplace(std::string(s), strings.size());
        if (fresh) strings.emplace_back(s);
        return it->second;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override {}
    // Rich text arrives as segments whose fonts are dropped; their texts are joined and committed
    // as one string.
    void append_segment(std::string_view s) override { segments.append(s); }
    size_t commit_segments() override {
        // The clear is needed because a moved-from string is only left valid, not surely empty.
        strings.push_back(std::move(segments));
        segments.clear();
        return strings.size() - 1;
    }
};

// Only the number formats of the cell formats matter: they tell dates from numbers.
class Styles final : public iface::import_styles {
public:
    std::map<std::size_t, std::string> codes;  // number format id → code
    std::vector<std::size_t> xfFormats;        // cell format → number format id
    // An index past the known cell formats counts as no date, and a format id with no stored code
    // is judged by its id alone.
    bool isDate(std::size_t xf) const {
        if (xf >= xfFormats.size()) return false;
        const std::size_t id = xfFormats[xf];
        auto it = codes.find(id);
        return isDateFormat(id, it == codes.end() ? std::string() : it->second);
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                  ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    size_t commit_font() override { return 0; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return 0; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return 0; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { formatId_ = id; }
    void set_number_format_code(std::string_view s) override { formatCode_ = s; }
    // Files the code under the pending id and clears the code for the next format; the id is left
    // as set.
    size_t commit_number_format() override {
        codes[formatId_] = formatCode_;
        formatCode_.clear();
        return formatId_;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t index) override { xfFormat_ = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    // xfFormats is indexed in commit order, the index isDate receives. The pending number format
    // resets to 0, so a cell format that sets none gets id 0, which isDateFormat does not count as
    // a date.
    size_t commit_cell_xf() override {
        xfFormats.push_back(xfFormat_);
        xfFormat_ = 0;
        return xfFormats.size() - 1;
    }
    // Style and differential formats are not recorded but still reset the pending number format,
    // so it can't leak into the next cell format.
    size_t commit_cell_style_xf() override {
        xfFormat_ = 0;
        return 0;
    }
    size_t commit_dxf() override {
        xfFormat_ = 0;
        return 0;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return 0; }

private:
    // Pending values of the number format and cell format being built, filed by the commit calls.
    std::size_t formatId_ = 0, xfFormat_ = 0;
    std::string formatCode_;
};

// Holds the day serial number 0 stands for, 1899-12-30 unless the reader sets another, and the
// formula grammar the reader asks back.
class GlobalSettings final : public iface::import_global_settings {
public:
    int originYear = 1899, originMonth = 12, originDay = 30;
    void set_origin_date(int y, int m, int d) override {
        originYear = y;
        originMonth = m;
        originDay = d;
    }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { grammar_ = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// Gathers one formula cell between set_position and commit and writes it to the sink marked as a
// formula; only the cached result is kept, never the formula text.
class Formula final : public iface::import_formula {
public:
    explicit Formula(CellSink& sink) : sink_(sink) {}
    // Resets the result, so a formula with no cached result commits as an empty formula cell,
    // which readWorkbook still keeps.
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        kind_ = CellKind::Empty;
        text_.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override {
        // An empty string result counts as empty, as it does in set_auto and set_string.
        kind_ = v.empty() ? CellKind::Empty : CellKind::Text;
        text_ = v;
    }
    void set_result_value(double v) override {
        kind_ = CellKind::Number;
        value_ = v;
    }
    void set_result_bool(bool v) override {
        kind_ = CellKind::Bool;
        text_ = v ? "TRUE" : "FALSE";
    }
    void set_result_empty() override { kind_ = CellKind::Empty; }
    // Only commit adds the cell, so a position that is never committed leaves nothing in the sink.
    void commit() override {
        RawCell& c = sink_.put(row_, col_);
        c.formula = true;
        c.kind = kind_;
        c.text = text_;
        c.value = value_;
    }

private:
    CellSink& sink_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    CellKind kind_ = CellKind::Empty;
    std::string text_;
    double value_ = 0;
};

// Writes each result cell of an array formula to the sink as it is reported, each marked as a
// formula; the range and formula text are ignored.
class ArrayFormula final : public iface::import_array_formula {
public:
    explicit ArrayFormula(CellSink& sink) : sink_(sink) {}
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t r, ss::col_t c, std::string_view v) override {
        RawCell& x = put(r, c);
        x.kind = v.empty() ? CellKind::Empty : CellKind::Text;
        x.text = v;
    }
    void set_result_value(ss::row_t r, ss::col_t c, double v) override {
        RawCell& x = put(r, c);
        x.kind = CellKind::Number;
        x.value = v;
    }
    void set_result_bool(ss::row_t r, ss::col_t c, bool v) override {
        RawCell& x = put(r, c);
        x.kind = CellKind::Bool;
        x.text = v ? "TRUE" : "FALSE";
    }
    // An empty result still adds a formula cell, which readWorkbook keeps.
    void set_result_empty(ss::row_t r, ss::col_t c) override { put(r, c); }
    void commit() override {}

private:
    RawCell& put(ss::row_t r, ss::col_t c) {
        RawCell& x = sink_.put(r, c);
        x.formula = true;
        return x;
    }
    CellSink& sink_;
};

// A sheet the import reads (`sink` set) or one it passes over.
class SheetReceiver final : public iface::import_sheet {
public:
    // With no sink the formula receivers bind to dummy_, declared before them so it is built
    // first; get_formula and get_array_formula then return null, so those receivers go unused.
    SheetReceiver(CellSink* sink, const SharedStrings& strings)
        : sink_(sink), strings_(strings), formula_(sink ? *sink : dummy_), array_(sink ? *sink : dummy_) {}

    iface::import_formula* get_formula() override { return sink_ ? &formula_ : nullptr; }
    iface::import_array_formula* get_array_formula() override { return sink_ ? &array_ : nullptr; }

    // Empty text adds no cell, so such cells stay absent instead of becoming empty records.
    void set_auto(ss::row_t r, ss::col_t c, std::string_view s) override {
        if (!sink_ || s.empty()) return;
        RawCell& x = sink_->put(r, c);
        x.kind = CellKind::Text;
        x.text = s;
    }
    void set_string(ss::row_t r, ss::col_t c, ss::string_id_t id) override {
        // An id past the shared strings, or one naming an empty string, adds nothing.
        if (!sink_ || id >= strings_.strings.size() || strings_.strings[id].empty()) return;
        RawCell& x = sink_->put(r, c);
        x.kind = CellKind::Text;
        x.text = strings_.strings[id];
    }
    void set_value(ss::row_t r, ss::col_t c, double v) override {
        if (!sink_) return;
        RawCell& x = sink_->put(r, c);
        x.kind = CellKind::Number;
        x.value = v;
    }
    void set_bool(ss::row_t r, ss::col_t c, bool v) override {
        if (!sink_) return;
        RawCell& x = sink_->put(r, c);
        x.kind = CellKind::Bool;
        x.text = v ? "TRUE" : "FALSE";
    }
    // Cells the reader gives as dates become text at once; only numbers wait for the styles.
    void set_date_time(ss::row_t r, ss::col_t c, int y, int mo, int d, int h, int mi, double s) override {
        if (!sink_) return;
        RawCell& x = sink_->put(r, c);
        x.kind = CellKind::Date;
        x.text = dateText(y, mo, d, h, mi, s);
    }
    void set_format(ss::row_t r, ss::col_t c, size_t xf) override {
        if (!sink_ || r < 0 || c < 0) return;
        // The format mostly follows the cell's value; the styles may come after the sheets, so
        // the formats are judged at the end.
        auto& cells = sink_->cells;
        // Example: set_value(4, 2, …) then set_format(4, 2, 7) marks that cell with 8; a format
        // for any other position waits in formats until sendCells looks it up.
        if (!cells.empty() && cells.back().row == std::uint32_t(r) && cells.back().col == std::uint32_t(c))
            cells.back().xf = xf + 1;
        else
            sink_->formats[CellSink::at(std::uint32_t(r), std::uint32_t(c))] = xf + 1;
    }
    // Formats given for a range are ignored.
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    // Repeats the newest cell at (srcRow, srcCol) into the count rows below it, each copy keeping
    // its own row. With no such cell nothing is added, and each copy counts toward kMaxSheetCells.
    void fill_down_cells(ss::row_t srcRow, ss::col_t srcCol, ss::row_t count) override {
        if (!sink_) return;
        const RawCell* src = nullptr;
        for (auto it = sink_->cells.rbegin(); it != sink_->cells.rend(); ++it)
            if (it->row == std::uint32_t(srcRow) && it->col == std::uint32_t(srcCol)) {
                src = &*it;
                break;
            }
        if (!src) return;
        // x = copy overwrites the row put assigned, so that row is saved first and restored after.
        const RawCell copy = *src;
        for (ss::row_t i = 1; i <= count; ++i) {
            RawCell& x = sink_->put(srcRow + i, srcCol);
            const auto row = x.row;
            x = copy;
            x.row = row;
        }
    }
    // Reports the largest sheet, 1048576 rows by 16384 columns; readWorkbook drops columns from
    // 16384 on.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    CellSink* sink_;
    const SharedStrings& strings_;
    CellSink dummy_;
    Formula formula_;
    ArrayFormula array_;
};

// Cell references in A1 form ("B12", "$B$12", "Sheet1!B12", "A1:C3"), which the xlsx
// reader resolves for ranges it meets (tables, merged cells, filters).
class References final : public iface::import_reference_resolver {
public:
    // Drops any sheet prefix up to the last '!', then reads letters as a base-26 column with A as
    // 1 and digits as the row, each after an optional '$'. Example: $B$12 gives column 2, row 12,
    // returned zero-based as column 1, row 11; AA1 gives column 27, returned as 26.
    ss::src_address_t resolve_address(std::string_view a) override {
        if (const auto bang = a.rfind('!'); bang != std::string_view::npos) a.remove_prefix(bang + 1);
        ss::src_address_t out{0, 0, 0};
        std::size_t i = 0;
        if (i < a.size() && a[i] == '$') ++i;
        long col = 0, row = 0;
        const std::size_t letters = i;
        // The caps end the loops early; the letters or digits left over then fail the check below
        // and throw.
        while (i < a.size() && ((a[i] >= 'A' && a[i] <= 'Z') || (a[i] >= 'a' && a[i] <= 'z')) && col < 100000)
            col = col * 26 + ((a[i++] | 0x20) - 'a' + 1);
        if (i < a.size() && a[i] == '$') ++i;
        const std::size_t digits = i;
        while (i < a.size() && a[i] >= '0' && a[i] <= '9' && row < 10000000) row = row * 10 + (a[i++] - '0');
        // Missing letters, missing digits, trailing characters or a zero all throw, so 12B, B,
        // B12x and A0 each fail.
        if (i == letters || i == digits || i != a.size() || col == 0 || row == 0)
            throw std::invalid_argument("invalid cell reference");
        out.column = ss::col_t(col - 1);
        out.row = ss::row_t(row - 1);
        return out;
    }
    // A1:C3 gives its two corners; text with no colon gives a one-cell range, since substr(0,
    // npos) is the whole text.
    ss::src_range_t resolve_range(std::string_view r) override {
        const auto colon = r.find(':');
        const ss::src_address_t first = resolve_address(r.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(r.substr(colon + 1))};
    }
};

// Hands the reader its receivers, records each sheet name into out_ as the reader meets it, and
// owns the sink of the one sheet that is read.
class Factory final : public iface::import_factory {
public:
    Factory(const ReadOptions& o, std::string& out) : options_(o), out_(out) {}

    iface::import_global_settings* get_global_settings() override { return &settings_; }
    iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    iface::import_styles* get_styles() override { return &styles_; }
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &references_;
    }

    iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
        out_ += 'N';
        putText(out_, name);
        // A sheet name in the options overrides the index; when several sheets match, only the
        // first gets the sink, the same first match readWorkbook picks.
        const bool chosen = options_.sheetName.empty() ? index == options_.sheet : name == options_.sheetName;
        sheets_.push_back(
            std::make_unique<SheetReceiver>(chosen && !chosenFound_ ? &sink : nullptr, strings_));
        if (chosen) chosenFound_ = true;
        names_.emplace_back(name);
        return sheets_.back().get();
    }
    // A name shared by several sheets finds the first of them.
    iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return sheets_[i].get();
        return nullptr;
    }
    iface::import_sheet* get_sheet(ss::sheet_t index) override {
        return index >= 0 && std::size_t(index) < sheets_.size() ? sheets_[std::size_t(index)].get()
                                                                 : nullptr;
    }
    void finalize() override {}

    // The chosen sheet's cells as records, numbers written in the general float form and
    // numbers in a date format as dates.
    void sendCells() {
        // The origin is a day count since 1970, -25569 for 1899-12-30, so serial 25569 lands on
        // day 0.
        const long long origin =
            daysFromCivil(settings_.originYear, settings_.originMonth, settings_.originDay);
        for (RawCell& c : sink.cells) {
            if (c.kind == CellKind::Number) {
                std::size_t xf = c.xf;  // the cell format + 1; 0 for none
                // A format saved by set_format applies only when none was set on the cell itself.
                if (xf == 0)
                    if (auto f = sink.formats.find(CellSink::at(c.row, c.col)); f != sink.formats.end())
                        xf = f->second;
                // Only finite values under 3e6 days in a date format become dates; all other
                // numbers take the general form.
                if (xf != 0 && styles_.isDate(xf - 1) && std::isfinite(c.value) && std::fabs(c.value) < 3e6) {
                    // The whole part is the day and the fraction the time of day: 25569.396 gives
                    // day 25569 and round(0.396 × 86400) = 34214 seconds, so 1970-01-01 09:30.
                    const double days = std::floor(c.value);
                    const double secs = std::round((c.value - days) * 86400.0);
                    int y, m, d;
                    civilFromDays(origin + (long long)days, y, m, d);
                    c.kind = CellKind::Date;
                    c.text = dateText(y, m, d, int(secs) / 3600, int(secs) / 60 % 60, 0);
                } else {
                    c.text = formatGeneral(c.value);
                }
            }
            // Every cell in the sink is sent, empty ones included; kind and formula travel as one
            // byte each.
            out_ += 'C';
            putU32(out_, c.row);
            putU32(out_, c.col);
            out_ += char(c.kind);
            out_ += char(c.formula);
            putText(out_, c.text);
        }
    }

    CellSink sink;

private:
    const ReadOptions& options_;
    std::string& out_;
    GlobalSettings settings_;
    SharedStrings strings_;
    Styles styles_;
    References references_;
    std::vector<std::unique_ptr<SheetReceiver>> sheets_;
    std::vector<std::string> names_;
    bool chosenFound_ = false;
};

// Loops over short writes and retries when a signal interrupts; any other error or a zero-byte
// write returns false.
bool writeAll(int fd, std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(std::size_t(n));
    }
    return true;
}

// Runs in the child: parses, sends, never returns.
[[noreturn]] void childRead(int fd, std::string_view bytes, const ReadOptions& options) {
    // Records gather in one buffer written only at the end, so a failure replaces everything with
    // a single record and the parent never gets a partial sheet list.
    std::string out;
    try {
        Factory factory(options, out);
        const auto* blob = reinterpret_cast<const unsigned char*>(bytes.data());
        // ods is tried first, then xlsx; anything else is sent as 'U' without a parse, which
        // readWorkbook reports as not a spreadsheet.
        if (orcus::orcus_ods::detect(blob, bytes.size())) {
            out += 'F';
            out += char(SourceFormat::Ods);
            orcus::orcus_ods reader(&factory);
            reader.read_stream(bytes);
        } else if (orcus::orcus_xlsx::detect(blob, bytes.size())) {
            out += 'F';
            out += char(SourceFormat::Xlsx);
            orcus::orcus_xlsx reader(&factory);
            reader.read_stream(bytes);
        } else {
            out += 'U';
        }
        // sendCells runs after the whole parse, when the styles and the origin date are known.
        factory.sendCells();
        out += 'D';
    } catch (const std::bad_alloc&) {
        out = "M";
    } catch (const CellSink::TooManyCells&) {
        out = "Z";
    } catch (const std::exception& e) {
        out = "E";
        putText(out, e.what());
    } catch (...) {
        out = "E";
        putText(out, "unknown error");
    }
    // Failures here are not checked; the parent then gets short or no data and reports an error.
    writeAll(fd, out);
    // _exit skips atexit handlers, static destructors and stdio flushing, which stay with the
    // parent.
    _exit(0);
}

// Walks the child's buffer. u32 reads without checking, so callers test has(4) or more first,
// while text checks its own length and returns false when the data is cut short.
struct Reader {
    std::string_view s;
    std::size_t at = 0;
    bool has(std::size_t n) const { return s.size() - at >= n; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at++])) << (8 * i);
        return v;
    }
    bool text(std::string& into) {
        if (!has(4)) return false;
        const std::uint32_t n = u32();
        if (!has(n)) return false;
        into.assign(s.substr(at, n));
        at += n;
        return true;
    }
};

}  // namespace

// Parses bytes in a child process and builds a SheetFile from its records; each failure, from
// setup to a missing sheet, comes out as a FileError naming fileName.
SheetFile readWorkbook(std::string_view bytes, const std::string& fileName, const ReadOptions& options) {
    const std::string name = "ファイル「" + shownText(fileName) + "」";
    int fds[2];
    // O_CLOEXEC closes both ends in any program this process later execs.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw FileError(name + "を読むための準備ができません: " + std::strerror(errno));
    // Flushes stdio before fork so buffered output isn't held by both processes.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        throw FileError(name + "を読むための準備ができません: " + std::strerror(e));
    }
    if (pid == 0) {
        // The child keeps only the write end.
        close(fds[0]);
        // The address space the child has now, plus what the file may honestly need.
        std::uint64_t pages = 0;
        // The first field of statm is the process's total size in pages.
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long long vm = 0;
            if (std::fscanf(f, "%llu", &vm) == 1) pages = vm;
            std::fclose(f);
        }
        // If statm can't be read, pages stays 0 and the limit is the allowance alone.
        const std::uint64_t limit =
            pages * std::uint64_t(sysconf(_SC_PAGESIZE)) + workbookMemoryAllowance(bytes.size());
#if !defined(__SANITIZE_ADDRESS__)
        // Capping the address space turns an oversized allocation into bad_alloc, sent as 'M'; the
        // cap is skipped under AddressSanitizer, which reserves large address ranges.
        const rlimit as{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_AS, &as);
#else
        (void)limit;
#endif
        // At the soft limit the kernel sends SIGXCPU, and one second later the hard limit kills
        // with SIGKILL; the parent reports both as taking too long.
        const rlimit cpu{rlim_t(kWorkbookSeconds), rlim_t(kWorkbookSeconds + 1)};
        setrlimit(RLIMIT_CPU, &cpu);
        childRead(fds[1], bytes, options);
    }
    // The parent must close its write end, or the read below would never see end of file after the
    // child exits.
    close(fds[1]);
    std::string data;
    char buf[1 << 16];
    // Reads to end of file, retrying on EINTR; a read error also ends the loop with what has
    // arrived.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, std::size_t(n));
    }
    close(fds[0]);
    int status = 0;
    // Reaps the child, retrying when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // A death by signal is reported before the data is looked at, since a killed child's records
    // may be incomplete.
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL)
            throw FileError(name + "は読むのに時間がかかりすぎるため中止しました（" +
                            std::to_string(kWorkbookSeconds) + " 秒まで）");
        throw FileError(name + "を読めません: 表計算ファイルを読む部分が異常終了しました（シグナル " +
                        std::to_string(sig) + "）。壊れたファイルの可能性があります");
    }
    // Empty output is treated as a memory failure, the same as an 'M' record.
    if (data.empty() || data[0] == 'M')
        throw FileError(name + "は展開すると大きすぎるため読めません（作業用メモリ " +
                        std::to_string(workbookMemoryAllowance(bytes.size()) >> 20) + " MiB まで）");
    if (data[0] == 'Z')
        throw FileError(name + "はセルが多すぎます（" + std::to_string(kMaxSheetCells) + " 個まで）");
    // The library's message is shown only when it is valid UTF-8, otherwise as "?"; a message cut
    // short stays empty.
    if (data[0] == 'E') {
        Reader r{data, 1};
        std::string what;
        r.text(what);
        if (invalidUtf8At(what) != std::string::npos) what = "?";
        throw FileError(name + "を読めません: 壊れた表計算ファイルです（" + shownText(what) + "）");
    }
    if (data[0] == 'U')
        throw FileError(
            name + "を読めません: 壊れているか、Excel (.xlsx) や OpenDocument (.ods) の表ではありません");

    SheetFile out;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, Cell>> cells;
    Reader r{data};
    bool done = false;
    // Walks the records until 'D'; a truncated record or an unknown tag stops the loop with done
    // false, which throws below.
    while (r.has(1) && !done) {
        const char tag = data[r.at++];
        if (tag == 'F' && r.has(1)) {
            out.format = SourceFormat(data[r.at++]);
        } else if (tag == 'N') {
            std::string n;
            if (!r.text(n)) break;
            out.sheetNames.push_back(std::move(n));
        } else if (tag == 'C' && r.has(10)) {
            const std::uint32_t row = r.u32(), col = r.u32();
            Cell c;
            c.kind = CellKind(data[r.at++]);
            c.formula = data[r.at++] != 0;
            if (!r.text(c.text)) break;
            if (invalidUtf8At(c.text) != std::string::npos) c.text = "?";  // never from the library
            cells.emplace_back(row, col, std::move(c));
        } else if (tag == 'D') {
            done = true;
        } else {
            break;
        }
    }
    if (!done) throw FileError(name + "を読めません: 表計算ファイルを読む部分から返事がありません");

    // The sheet is picked the same way as in the child, first match by name or else the index, so
    // the index belongs to the cells sent.
    int index = options.sheet;
    if (!options.sheetName.empty()) {
        auto it = std::find(out.sheetNames.begin(), out.sheetNames.end(), options.sheetName);
        index = it == out.sheetNames.end() ? -1 : int(it - out.sheetNames.begin());
    }
    // A missing name or an index out of range lists every sheet name in the message and shows the
    // index counted from 1.
    if (index < 0 || index >= int(out.sheetNames.size())) {
        std::string list;
        for (const auto& n : out.sheetNames) list += (list.empty() ? "" : "、") + shownText(n);
        const std::string asked = options.sheetName.empty()
                                      ? std::to_string(options.sheet + 1) + " 番目のシート"
                                      : "シート「" + shownText(options.sheetName) + "」";
        throw FileError(name + "に" + asked + "がありません（シート: " + (list.empty() ? "なし" : list) +
                        "）");
    }
    out.sheetIndex = index;
    // The library reports cells row by row; anything else is put in order first.
    const auto before = [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b)
                                                : std::get<1>(a) < std::get<1>(b);
    };
    // The sort is skipped when cells already come in row order; stable_sort keeps cells of one
    // position in report order, so the later one still wins below.
    if (!std::is_sorted(cells.begin(), cells.end(), before))
        std::stable_sort(cells.begin(), cells.end(), before);
    auto& rows = out.sheet.rows;
    for (auto& [row, col, cell] : cells) {
        // Empty cells are skipped unless they hold a formula, so an empty formula result still
        // makes a cell.
        if (cell.kind == CellKind::Empty && !cell.formula) continue;
        // Rows grow to fit the highest row seen; rows between stay empty.
        if (rows.size() <= row) rows.resize(std::size_t(row) + 1);
        auto& rr = rows[row];
        if (rr.size() <= col) {
            // Columns from 16384 on are dropped, matching get_sheet_size.
            if (col >= 16384) continue;
            rr.resize(std::size_t(col) + 1);
        }
        rr[col] = std::move(cell);  // a later write to the same cell wins
    }
    return out;
}

}  // namespace vantrel::catalog
