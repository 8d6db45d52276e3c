/*
 * Matches the column names of a price-list sheet to the nine registry fields and keeps the user's
 * corrections for each header layout. Header texts pass through normalizedHeader, and
 * withoutBrackets as a second try, before they are compared with the normalized name lists in
 * kFields. Field values index kFields, so its order must follow the Field enum. guessMapping picks
 * a header row among the first 30 rows, and applyMappingText and mappingText turn a Mapping into
 * FIELD=COLUMN text and back. MappingMemory stores that text under layoutKey and reads it back in
 * recall, which falls back to guessMapping when no layout fits or the stored text no longer
 * parses.
 */
#include "catalog/mapping.h"

#include <algorithm>
#include <stdexcept>

#include "model/columns.h"
#include "model/errors.h"
#include "storage/encoding.h"
#include "storage/filewrite.h"

namespace vantrel::catalog {

namespace {

// One row of kFields. Its headers must already be in normalizedHeader form (ASCII lower-cased,
// half-width brackets, no spaces), because they are compared byte for byte with normalized cell
// texts.
struct FieldInfo {
    std::string_view name;                            // as shown
    std::string_view key;                             // English key for --map
    int column;                                       // registry column
    std::initializer_list<std::string_view> headers;  // common column names, normalized
};

// The names makers' lists and estimators' sheets use, normalized (see normalizedHeader).
const std::array<FieldInfo, kFieldCount> kFields = {{
    {"記号", "symbol", reg::symbol, {"記号", "器具記号", "符号", "シンボル", "symbol", "mark"}},
    {"器具名称",
     "name",
     reg::fixture_name,
     {"器具名称", "器具名", "名称", "品名", "商品名", "製品名", "品目", "name", "productname", "itemname",
      "description", "item"}},
    {"メーカー",
     "maker",
     reg::maker,
     {"メーカー", "メーカー名", "メーカ", "メーカ名", "製造者", "製造元", "maker", "manufacturer", "brand",
      "vendor"}},
    {"型番",
     "model",
     reg::model_no,
     {"型番", "型式", "形式", "品番", "型名", "製品番号", "商品コード", "model", "modelno", "modelnumber",
      "partno", "partnumber", "sku", "catalogno"}},
    {"容量(W)",
     "capacity",
     reg::capacity_w,
     {"容量", "容量(w)", "消費電力", "定格消費電力", "消費電力(w)", "電力", "ワット数", "w", "watt", "watts",
      "wattage", "power", "capacity"}},
    {"力率", "pf", reg::power_factor, {"力率", "力率(%)", "pf", "powerfactor"}},
    {"単価",
     "price",
     reg::list_price,
     {"単価", "単価(定価)", "定価", "価格", "標準価格", "希望小売価格", "メーカー希望小売価格", "本体価格",
      "price", "listprice", "unitprice"}},
    {"圧縮率",
     "rate",
     reg::compression_rate,
     {"圧縮率", "掛率", "掛け率", "掛", "値引率", "rate", "netrate", "discountrate"}},
    {"負荷種別",
     "loadtype",
     reg::load_type,
     {"負荷種別", "種別", "負荷", "負荷区分", "用途", "loadtype", "load", "category", "type"}},
}};

// UTF-8 decoding of one character at `i`, moving `i` past it.
char32_t nextChar(std::string_view s, std::size_t& i) {
    // The lead byte decides the length. A sequence that would run past the end is read as a single
    // byte, so the loop never reads beyond s. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + std::size_t(len) > s.size()) len = 1;
    char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    i += std::size_t(len);
    return v;
}

// Inverse of nextChar; normalizedHeader uses it to re-encode characters after their width or case
// has changed.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The normalized header without what stands in brackets: "単価(円)" → "単価".
std::string withoutBrackets(std::string_view s) {
    std::string out;
    int depth = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        const char32_t c = nextChar(s, i);
        // Opening brackets nest. Text at any depth above zero is dropped, an unmatched closing
        // bracket is ignored, and an unclosed opening one drops the rest of the text. Kept
        // characters are copied as their original bytes. 【】 and 〔〕 are tested as they stand
        // because normalizedHeader leaves them unchanged.
        if (c == '(' || c == '[' || c == U'【' || c == U'〔') {
            ++depth;
        } else if (c == ')' || c == ']' || c == U'】' || c == U'〕') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out.append(s, start, i - start);
        }
    }
    return out;
}

// Searches in kFields order, so the first field whose list holds n wins. An empty text never
// matches.
std::optional<Field> fieldOfNormalized(const std::string& n) {
    if (n.empty()) return std::nullopt;
    for (int f = 0; f < kFieldCount; ++f)
        for (std::string_view h : kFields[std::size_t(f)].headers)
            if (n == h) return Field(f);
    return std::nullopt;
}

// Only ASCII space and tab are stripped here; fieldByName and normalizedHeader drop ideographic
// spaces later.
std::string trimmed(std::string_view s) {
    std::string t(s);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.back())) t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && blank(t[b])) ++b;
    return t.substr(b);
}

}  // namespace

// Field values index kFields directly, so f must lie in 0..kFieldCount-1.
std::string_view fieldName(Field f) { return kFields[std::size_t(f)].name; }
int registryColumn(Field f) { return kFields[std::size_t(f)].column; }

std::optional<Field> fieldByName(std::string_view name) {
    const std::string n = normalizedHeader(name);
    for (int f = 0; f < kFieldCount; ++f) {
        const FieldInfo& info = kFields[std::size_t(f)];
        // Three spellings are accepted, all compared after normalization. "容量（Ｗ）" becomes "容量(w)"
        // and matches the display name, and "Load Type" becomes "loadtype" and matches the key.
        // The registry header is consulted only when kRegistryHeaders has an entry for the column.
        if (n == normalizedHeader(info.name) || n == info.key ||
            (info.column < int(kRegistryHeaders.size()) &&
             n == normalizedHeader(kRegistryHeaders[std::size_t(info.column)])))
            return Field(f);
    }
    return std::nullopt;
}

std::string normalizedHeader(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = nextChar(text, i);
        // U+FF01..U+FF5E map onto ASCII 0x21..0x7E; for example, 'Ａ' U+FF21 becomes 'A' and then
        // 'a'. This runs before the drop test, so full-width '．' and '：' are dropped as well.
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
        // Separators are dropped so that "Model No.", "model_no" and "MODEL-NO" all become
        // "modelno".
        if (c == ' ' || c == 0x3000 || c == '\t' || c == '\n' || c == '\r' || c == '.' || c == '_' ||
            c == '-' || c == U'・' || c == ':')
            continue;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        appendUtf8(out, c);
    }
    return out;
}

std::optional<Field> guessField(std::string_view header) {
    const std::string n = normalizedHeader(header);
    if (auto f = fieldOfNormalized(n)) return f;
    // Brackets are stripped only on the second try. A listed name with brackets such as "容量(w)"
    // still matches exactly, while "単価(円)" falls back to "単価".
    return fieldOfNormalized(withoutBrackets(n));
}

Mapping guessMapping(const Sheet& sheet) {
    Mapping best;
    int bestCount = 0;
    const int rows = std::min(sheet.rowCount(), 30);
    for (int r = 0; r < rows; ++r) {
        Mapping m;
        m.headerRow = r;
        int count = 0;
        const auto& row = sheet.rows[std::size_t(r)];
        for (int c = 0; c < int(row.size()); ++c) {
            if (row[std::size_t(c)].kind != CellKind::Text) continue;
            const auto f = guessField(row[std::size_t(c)].text);
            // Only text cells count, and a field already mapped in this row keeps its first
            // column, so a repeated header adds nothing to count.
            if (f && !m.mapped(*f)) {
                m.columns[std::size_t(*f)] = c;
                ++count;
            }
        }
        // Because the count must be strictly greater, the earliest row wins a tie. A single named
        // field is accepted only in row 0, so a later line naming one field never becomes the
        // header. If no row wins, best stays the default Mapping.
        if (count > bestCount && (count >= 2 || r == 0)) {
            best = m;
            bestCount = count;
        }
    }
    return best;
}

std::string columnLetter(int col) {
    std::string s;
    // Bijective base 26. For col 27, c = 28 gives 'B', then c = 1 gives 'A', so the result is
    // "AB". A negative col gives an empty string.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

int columnOfLetter(std::string_view letters) {
    // Takes up to three letters, in either case. "ab" gives 1*26 + 2 = 28, which is column 27, and
    // the largest, "ZZZ", gives 18277. Any other character returns -1.
    if (letters.empty() || letters.size() > 3) return -1;
    int v = 0;
    for (char ch : letters) {
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') return -1;
        v = v * 26 + (ch - 'A' + 1);
    }
    return v - 1;
}

std::vector<std::string> headerTexts(const Sheet& sheet, int headerRow) {
    std::vector<std::string> out;
    if (headerRow < 0 || headerRow >= sheet.rowCount()) return out;
    // Every cell's text is taken, whatever its kind, so the layout key also reflects empty and
    // numeric cells.
    for (const Cell& c : sheet.rows[std::size_t(headerRow)]) out.push_back(c.text);
    return out;
}

std::string layoutKey(const Sheet& sheet, int headerRow) {
    std::string key;
    for (const std::string& h : headerTexts(sheet, headerRow)) {
        // The separator goes only between names, so an empty cell still holds its slot. The key is
        // empty only for a missing row, a row without cells or a single empty cell, and remember
        // and recall skip such keys.
        if (!key.empty()) key += '\x1f';
        key += normalizedHeader(h);
    }
    return key;
}

Mapping applyMappingText(const Sheet& sheet, Mapping m, std::string_view text) {
    const std::vector<std::string> headers = headerTexts(sheet, m.headerRow);
    std::size_t at = 0;
    // The <= lets the last segment be read even when it is empty; at then passes size() and the
    // loop ends. Empty items from doubled or trailing commas are skipped, and a later item for the
    // same field overrides an earlier one.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string item = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (item.empty()) continue;
        // The item is split at the first '=' only.
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            throw std::invalid_argument("対応付け「" + shownText(item) +
                                        "」に = がありません（例: 記号=品番）");
        const std::string fieldText = trimmed(std::string_view(item).substr(0, eq));
        const std::string columnText = trimmed(std::string_view(item).substr(eq + 1));
        const auto f = fieldByName(fieldText);
        if (!f)
            throw std::invalid_argument(
                "対応付け「" + shownText(item) + "」の「" + shownText(fieldText) +
                "」は登録表の項目ではありません（記号, 器具名称, メーカー, 型番, 容量(W), "
                "力率, 単価, 圧縮率, 負荷種別）");
        // An empty column text leaves col at -1, which unmaps the field.
        int col = -1;
        if (!columnText.empty()) {
            const std::string wanted = normalizedHeader(columnText);
            // A header name is tried before a column letter, so a header cell reading "C" in
            // another column wins over column C. A letter may point past the header row's last
            // cell.
            for (int c = 0; c < int(headers.size()) && col < 0; ++c)
                if (normalizedHeader(headers[std::size_t(c)]) == wanted) col = c;
            if (col < 0) col = columnOfLetter(columnText);
            if (col < 0)
                throw std::invalid_argument("対応付け「" + shownText(item) + "」の列「" +
                                            shownText(columnText) + "」が見出し行にありません");
        }
        m.columns[std::size_t(*f)] = col;
    }
    return m;
}

std::string mappingText(const Sheet& sheet, const Mapping& m) {
    const std::vector<std::string> headers = headerTexts(sheet, m.headerRow);
    std::string out;
    for (int f = 0; f < kFieldCount; ++f) {
        const int c = m.columns[std::size_t(f)];
        if (c < 0) continue;
        if (!out.empty()) out += ',';
        out += fieldName(Field(f));
        out += '=';
        // A header name is written only when it would parse back: it must be non-empty and free of
        // the list's separators, tabs and line breaks, which would also break the memory file's
        // one-line entries. Otherwise the column letter is used.
        const bool named = c < int(headers.size()) && !headers[std::size_t(c)].empty() &&
                           headers[std::size_t(c)].find_first_of(",=\t\r\n") == std::string::npos;
        out += named ? headers[std::size_t(c)] : columnLetter(c);
    }
    return out;
}

void MappingMemory::load(const std::string& path) {
    byLayout_.clear();
    std::string bytes;
    try {
        // At most 16 MiB is read. Any FileError, including a missing file, leaves the memory
        // empty.
        bytes = readFileBytes(path, std::uint64_t(16) << 20);
    } catch (const FileError&) {
        return;
    }
    for (std::string_view line : splitLineViews(bytes)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        // Keys never hold a tab, because normalizedHeader removes tabs, so the first tab separates
        // the key from the value. The value keeps its own "headerRow\t" prefix, and a repeated key
        // keeps the last line.
        byLayout_[std::string(line.substr(0, tab))] = std::string(line.substr(tab + 1));
    }
}

void MappingMemory::save(const std::string& path) const {
    std::string out;
    // std::map iterates keys in sorted order, so the same memory always writes the same bytes.
    for (const auto& [key, value] : byLayout_) out += key + '\t' + value + '\n';
    writeFileAtomically(path, out);
}

Mapping MappingMemory::recall(const Sheet& sheet) const {
    const int rows = std::min(sheet.rowCount(), 30);
    for (int r = 0; r < rows; ++r) {
        // Tries each candidate header row in turn. The first row whose layout is remembered
        // decides, and this r is used as the header row in place of the stored number.
        auto it = byLayout_.find(layoutKey(sheet, r));
        if (it == byLayout_.end() || it->first.empty()) continue;
        Mapping m;
        m.headerRow = r;
        const std::size_t tab = it->second.find('\t');
        try {
            // The mapping text is applied over an empty Mapping, so fields it does not name stay
            // unmapped.
            return applyMappingText(sheet, m,
                                    tab == std::string::npos ? it->second : it->second.substr(tab + 1));
        } catch (const std::invalid_argument&) {
            break;  // a line from another version of the program: guess again
        }
    }
    return guessMapping(sheet);
}

void MappingMemory::remember(const Sheet& sheet, const Mapping& m) {
    const std::string key = layoutKey(sheet, m.headerRow);
    if (key.empty()) return;
    // Stores "headerRow\tFIELD=COLUMN,..." and replaces any earlier entry for the same layout;
    // recall reads only the part after the tab.
    byLayout_[key] = std::to_string(m.headerRow) + '\t' + mappingText(sheet, m);
}

}  // namespace vantrel::catalog
