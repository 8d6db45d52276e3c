/*
 * Turns a price-list sheet and its Mapping into a preview of registry changes, then applies that
 * preview to the project. previewImport reads each data row below the header row and checks every
 * mapped cell with checkedValue. It then finds the fixture through a RegistryIndex, by model (with
 * maker) or by symbol (with load type). Each row becomes added, updated, unchanged, skipped or
 * refused, and accepted rows carry their new registry values and per-column changes. applyImport
 * needs the registry's version and count to match the preview; it then writes the accepted rows,
 * raises the registry count and refreshes the take-off entries whose symbols belonged to updated
 * fixtures.
 */
#include "catalog/registryimport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "catalog/utf8.h"
#include "document/project.h"
#include "model/columns.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "storage/encoding.h"

namespace vantrel::catalog {

namespace {

constexpr int kRegistryColumns = reg::COLUMNS;
// Joins a model or symbol with its maker or load type into one index key.
constexpr std::string_view kMatchSeparator = "\x1f";

bool isNumberField(Field f) {
    return f == Field::CapacityW || f == Field::PowerFactor || f == Field::ListPrice ||
           f == Field::CompressionRate;
}

// The fields a mode reads from the file: the keys always, the prices in every mode, the
// rest only where fixtures may be added or fully updated.
bool usedIn(Field f, ImportMode mode) {
    // In 単価のみ更新, the name, capacity and power factor columns are not read at all, so bad cells
    // there refuse no row.
    if (mode != ImportMode::PricesOnly) return true;
    return f == Field::Symbol || f == Field::ModelNo || f == Field::Maker || f == Field::LoadType ||
           f == Field::ListPrice || f == Field::CompressionRate;
}

// The fields a mode writes: in "単価のみ更新" the keys only find the fixture.
bool writtenIn(Field f, ImportMode mode) {
    return mode != ImportMode::PricesOnly || f == Field::ListPrice || f == Field::CompressionRate;
}

std::string trimmedText(std::string_view s) {
    auto isBlank = [](std::string_view t, std::size_t at, std::size_t& len) {
        if (at < t.size() && (t[at] == ' ' || t[at] == '\t')) {
            len = 1;
            return true;
        }
        // The ideographic space is three bytes in UTF-8, so it is trimmed as a unit from both
        // ends, along with ASCII space and tab.
        if (t.substr(at, 3) == "\u3000") {
            len = 3;
            return true;
        }
        return false;
    };
    std::size_t b = 0, len = 0;
    while (isBlank(s, b, len)) b += len;
    std::size_t e = s.size();
    while (e > b) {
        if (s[e - 1] == ' ' || s[e - 1] == '\t') {
            --e;
        } else if (e - b >= 3 && s.substr(e - 3, 3) == "\u3000") {
            e -= 3;
        } else {
            break;
        }
    }
    return std::string(s.substr(b, e - b));
}

// A registry cell as the import compares it: trimmed, " " as empty.
std::string registryText(const Table& t, int col, int row) { return trimmedText(t.cell(col, row)); }

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte, which gives the number of code
    // points for valid UTF-8.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// "1,250" → "1250": grouping commas in their places, nothing else.
std::optional<std::string> withoutGrouping(const std::string& s) {
    // Text without a comma passes unchanged, whether or not it is a number. Past this test s holds
    // a comma, so s[0] exists.
    if (s.find(',') == std::string::npos) return s;
    std::size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    const std::size_t point = s.find('.');
    const std::size_t intEnd = point == std::string::npos ? s.size() : point;
    std::string digits;
    int run = 0;
    bool first = true;
    for (std::size_t i = start; i < intEnd; ++i) {
        if (s[i] == ',') {
            // The first group takes one to three digits and each later group exactly three.
            // "1,250" gives "1250" and "-1,000.5" gives "-1000.5", while "12,50", ",100" and
            // "1,2a0" give nothing.
            if ((first && (run < 1 || run > 3)) || (!first && run != 3)) return std::nullopt;
            first = false;
            run = 0;
            continue;
        }
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        digits += s[i];
        ++run;
    }
    if (!first && run != 3) return std::nullopt;
    // Commas in the fraction are not grouping, so the text is rejected.
    if (point != std::string::npos && s.find(',', point) != std::string::npos) return std::nullopt;
    return s.substr(0, start) + digits + (point == std::string::npos ? "" : s.substr(point));
}

// The registry's load type for a file's text: the registry's own seven texts, the form's
// radio labels, and the same with full-width letters or katakana ("コンセント").
std::optional<std::string_view> loadTypeOf(const std::string& text) {
    const std::string n = normalizedHeader(text);
    // The normalized file text is compared with each registry text and with the radio label at the
    // same index; a match returns the registry text of that index.
    for (std::size_t i = 0; i < kRegistryLoadTypes.size(); ++i)
        if (n == normalizedHeader(kRegistryLoadTypes[i]) || n == normalizedHeader(kLoadTypeRadioLabels[i]))
            return kRegistryLoadTypes[i];
    // The aliases are written in normalized form (lower-case, no spaces) because they are compared
    // with n as they stand. Each maps to an index into kRegistryLoadTypes.
    static const std::pair<std::string_view, int> kAliases[] = {
        {"コンセント", 1}, {"fcuコンセント", 2}, {"oa", 3}, {"非常灯", 4}, {"誘導灯", 4}};
    for (auto [alias, i] : kAliases)
        if (n == alias) return kRegistryLoadTypes[std::size_t(i)];
    return std::nullopt;
}

// A value of one field of one row, checked. Returns the text the registry takes, or adds a
// problem and returns nothing.
std::optional<std::string> checkedValue(const Cell& cell, Field f, int col, std::vector<RowProblem>& problems,
                                        std::vector<RowProblem>& notes) {
    const std::string name(fieldName(f));
    auto refuse = [&](std::string reason) {
        problems.push_back({col, name, std::move(reason)});
        return std::nullopt;
    };
    // The checks run in order: cell kind, then the trimmed text's encoding, control characters and
    // length, then the field's own form. Only the first failure is reported.
    if (cell.formula && cell.kind == CellKind::Empty)
        return refuse(
            "数式の結果がファイルに保存されていません（表計算ソフトで計算して保存し直してください）");
    if (cell.kind == CellKind::Date)
        return refuse("日付のセルです（" + cell.text + "）。文字か数値で入力してください");
    if (cell.kind == CellKind::Bool) return refuse("真偽値のセルです（" + cell.text + "）");
    const std::string text = trimmedText(cell.text);
    // An empty cell gives a present but empty value, not a failure. previewImport writes no empty
    // value, so the registry's text stays as it is.
    if (text.empty()) return std::string();
    if (invalidUtf8At(text) != std::string::npos) return refuse("文字として読めないバイトを含みます");
    // Any byte below 0x20, and DEL, is refused because a value must fit on one line of the project
    // file. This also keeps the U+001F key separator out of file values.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return refuse("改行や制御文字を含みます（" + shownText(std::string(1, c)) +
                          "）。プロジェクトファイルの 1 行に収まりません");
    const std::size_t chars = charCount(text);
    // The limit counts characters, not bytes.
    if (chars > kMaxFieldChars)
        return refuse("長すぎます（" + std::to_string(chars) + " 文字、" + std::to_string(kMaxFieldChars) +
                      " 文字まで）");
    if (f == Field::ListPrice || f == Field::CompressionRate) {
        const auto plain = withoutGrouping(text);
        const auto v = plain ? parseInt(*plain) : std::nullopt;
        // digits is true when the text after an optional sign is all ASCII digits; the bool passed
        // as the start position makes find_first_not_of skip the sign. A digit string of two or
        // more characters that parseInt rejects is reported as too large rather than as not an
        // integer.
        const bool digits =
            plain && plain->find_first_not_of("0123456789", (*plain)[0] == '-' || (*plain)[0] == '+') ==
                         std::string::npos;
        if (!v && digits && plain->size() > 1 && (*plain)[0] != '-')
            return refuse("「" + shownText(text) + "」は大きすぎます（2147483647 まで）");
        if (!v) return refuse("「" + shownText(text) + "」は整数ではありません");
        if (*v < 0) return refuse("「" + shownText(text) + "」は負の数です");
        if (*v > 2147483647) return refuse("「" + shownText(text) + "」は大きすぎます（2147483647 まで）");
        // The returned text has no grouping commas but keeps any sign.
        return *plain;
    }
    if (isNumberField(f)) {
        const auto plain = withoutGrouping(text);
        const auto v = plain ? parseFloat(*plain) : std::nullopt;
        if (!v) return refuse("「" + shownText(text) + "」は数値ではありません");
        // Power factor is a percentage, so 0 is refused and 100 is accepted.
        if (f == Field::PowerFactor && (*v <= 0 || *v > 100))
            return refuse("「" + shownText(text) + "」は力率（0 より大きく 100 以下の %）ではありません");
        if (*v < 0) return refuse("「" + shownText(text) + "」は負の数です");
        return *plain;
    }
    if (f == Field::LoadType) {
        const auto t = loadTypeOf(text);
        if (!t) {
            std::string known;
            for (std::string_view k : kRegistryLoadTypes)
                known += (known.empty() ? "" : ", ") + std::string(k);
            return refuse("「" + shownText(text) + "」は負荷種別ではありません（" + known + "）");
        }
        return std::string(*t);
    }
    // Text outside code page 932 is still accepted; it only adds a note, because it changes the
    // encoding of the whole saved project file.
    if (!encodeCp932(text))
        notes.push_back({col, name,
                         "コードページ932にない文字を含みます。保存するとプロジェクトファイル全体が UTF-8 "
                         "で書かれます"});
    return text;
}

// The compressed price as the registration form computes it: list price × rate ÷ 100 when
// a rate is given, else 0. Nothing when the price or rate is no whole number.
std::optional<std::string> compressedPrice(const std::string& price, const std::string& rate) {
    // An empty rate gives a compressed price of 0. Example: price 12000 and rate 45 give 12000 ×
    // 45 × 0.01 = 5400.
    if (isEmptyCell(rate)) return formatGeneral(0.0);
    const auto p = parseInt(price), r = parseInt(rate);
    if (!p || !r) return std::nullopt;
    return formatGeneral(double(*p * *r) * 0.01);
}

std::string joinKey(std::string_view a, std::string_view b) {
    std::string k(a);
    k += kMatchSeparator;
    k += b;
    return k;
}

struct RegistryIndex {
    // Each key lists the 1-based registry rows that hold it; more than one row makes the key
    // ambiguous.
    std::unordered_map<std::string, std::vector<int>> byModel, bySymbol;
};

std::string rowsText(const std::vector<int>& rows) {
    std::string s;
    // Lists at most five row numbers, followed by an ellipsis when there are more.
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) s += (i ? ", " : "") + std::to_string(rows[i]);
    if (rows.size() > 5) s += ", …";
    return s;
}

}  // namespace

std::string_view modeName(ImportMode m) {
    // All, and any value not listed, reach the final return.
    switch (m) {
        case ImportMode::PricesOnly:
            return "単価のみ更新";
        case ImportMode::AddOnly:
            return "追加のみ";
        case ImportMode::All:
            break;
    }
    return "追加と更新";
}

std::string_view statusName(RowStatus s) {
    // Refused, and any value not listed, return the error text.
    switch (s) {
        case RowStatus::Added:
            return "追加";
        case RowStatus::Updated:
            return "更新";
        case RowStatus::Unchanged:
            return "変更なし";
        case RowStatus::Skipped:
            return "対象外";
        case RowStatus::Refused:
            break;
    }
    return "エラー";
}

std::string Preview::stepName() const {
    // applyImport also passes this text to markChanged as the step name.
    return "器具の取込 (追加 " + std::to_string(added) + " / 更新 " + std::to_string(updated) + ")";
}

std::string Preview::describe(const PreviewRow& row, const RowProblem& p) {
    // Rows are shown 1-based and columns as letters. A problem with column -1 concerns the whole
    // row, so no column is shown.
    std::string s = "行 " + std::to_string(row.sheetRow + 1);
    if (p.column >= 0) s += ", 列 " + columnLetter(p.column) + "（" + p.field + "）";
    return s + ": " + p.reason;
}

std::string Preview::problemText() const {
    std::string out;
    for (const PreviewRow& r : rows) {
        if (r.status != RowStatus::Refused) continue;
        // Lists only refused rows, one tab-separated line per problem: sheet row, column letter or
        // empty, field, reason. Notes kept on accepted rows are left out.
        for (const RowProblem& p : r.problems)
            out += std::to_string(r.sheetRow + 1) + '\t' + (p.column >= 0 ? columnLetter(p.column) : "") +
                   '\t' + p.field + '\t' + p.reason + '\n';
    }
    return out;
}

std::string mappingProblem(const Mapping& m, ImportMode mode) {
    // The needs are checked in this order, so only the first unmet one is reported. An empty
    // result means the mapping can be used in that mode.
    if (!m.mapped(Field::Symbol) && !m.mapped(Field::ModelNo))
        return "記号か型番の列を対応付けてください（器具を見分けるために使います）";
    if (mode == ImportMode::PricesOnly && !m.mapped(Field::ListPrice) && !m.mapped(Field::CompressionRate))
        return "単価のみ更新するには、単価か圧縮率の列を対応付けてください";
    if (mode == ImportMode::AddOnly && !m.mapped(Field::Symbol))
        return "器具を追加するには、記号の列を対応付けてください";
    return {};
}

Preview previewImport(const Project& doc, const Sheet& sheet, const Mapping& m, ImportMode mode) {
    if (const std::string why = mappingProblem(m, mode); !why.empty()) throw std::invalid_argument(why);
    const Table& reg = doc.registry;
    // Registry rows 1..count are fixtures, and a negative count is read as none. The version and
    // count go into the preview so that applyImport can refuse a registry that has changed since.
    const int count = std::max(doc.registryCount, 0);
    Preview out;
    out.mode = mode;
    out.registryVersion = reg.version();
    out.registryCount = count;

    const bool byMaker = m.mapped(Field::Maker);
    const bool byType = m.mapped(Field::LoadType);
    RegistryIndex index;
    // Keys with the maker (load type) and without: a row whose maker (load type) cell is
    // empty is matched without it.
    for (int k = 1; k <= count; ++k) {
        // Every fixture is indexed twice, with its qualifier and without. The qualified key always
        // carries the registry's maker or load type, even an empty one. A file row that gives a
        // maker therefore matches only fixtures with that exact maker, while a row without one is
        // looked up by model alone, where several fixtures can share the key.
        const std::string model = registryText(reg, reg::model_no, k);
        if (!model.empty()) {
            index.byModel[joinKey(model, registryText(reg, reg::maker, k))].push_back(k);
            index.byModel[model].push_back(k);
        }
        const std::string symbol = registryText(reg, reg::symbol, k);
        if (!symbol.empty()) {
            index.bySymbol[joinKey(symbol, registryText(reg, reg::load_type, k))].push_back(k);
            index.bySymbol[symbol].push_back(k);
        }
    }
    std::unordered_map<std::string, std::vector<int>> symbolsOnly;  // for the note on a shared symbol
    // Unlike the index, this also holds fixtures with an empty symbol.
    for (int k = 1; k <= count; ++k) symbolsOnly[registryText(reg, reg::symbol, k)].push_back(k);

    std::unordered_map<int, int> sheetRowOfFixture;      // registry row → first sheet row
    std::unordered_map<std::string, int> sheetRowOfNew;  // key of an added fixture → sheet row
    // next counts registry rows, including those this preview adds, so each added row gets the
    // following number.
    int next = count;

    for (int r = m.headerRow + 1; r < sheet.rowCount(); ++r) {
        const auto& cells = sheet.rows[std::size_t(r)];
        bool any = false;
        // A row is read only if some mapped column that this mode uses holds a value or a formula.
        // Cells past the row's end count as empty.
        for (int f = 0; f < kFieldCount && !any; ++f) {
            const int c = m.columns[std::size_t(f)];
            if (c >= 0 && usedIn(Field(f), mode) && c < int(cells.size())) {
                const Cell& cell = cells[std::size_t(c)];
                any = cell.kind != CellKind::Empty || cell.formula;
            }
        }
        if (!any) continue;  // blank lines and headings of groups

        PreviewRow row;
        row.sheetRow = r;
        std::array<std::optional<std::string>, kFieldCount> value;  // nothing: not mapped or bad
        std::vector<RowProblem> notes;
        for (int f = 0; f < kFieldCount; ++f) {
            const int c = m.columns[std::size_t(f)];
            if (c < 0 || !usedIn(Field(f), mode)) continue;
            // Every used, mapped field is checked even after an earlier one has failed, so a
            // refused row lists all its bad cells.
            value[std::size_t(f)] = checkedValue(sheet.at(r, c), Field(f), c, row.problems, notes);
        }
        auto text = [&](Field f) -> std::string {
            const auto& v = value[std::size_t(f)];
            return v ? *v : std::string();
        };

        // Which fixture the row is.
        int match = 0;
        std::string newKey;
        if (row.problems.empty()) {
            // Matching runs only on clean values. The model is tried first, and the symbol only
            // when the model key is absent from the index. An ambiguous hit counts as found, adds
            // a problem and leaves match at 0.
            const std::string model = text(Field::ModelNo), symbol = text(Field::Symbol);
            auto lookup = [&](const std::unordered_map<std::string, std::vector<int>>& map,
                              const std::string& key, const char* what) {
                auto it = map.find(key);
                if (it == map.end()) return false;
                if (it->second.size() > 1) {
                    row.problems.push_back({-1, "",
                                            std::string(what) + "が登録表の複数の行（" +
                                                rowsText(it->second) +
                                                "）に一致するため、どの器具か決められません"});
                    return true;
                }
                match = it->second.front();
                return true;
            };
            const bool withMaker = byMaker && !text(Field::Maker).empty();
            const bool withType = byType && !text(Field::LoadType).empty();
            const std::string modelKey = withMaker ? joinKey(model, text(Field::Maker)) : model;
            const std::string symbolKey = withType ? joinKey(symbol, text(Field::LoadType)) : symbol;
            bool found = false;
            if (!model.empty())
                found = lookup(index.byModel, modelKey, withMaker ? "型番とメーカー" : "型番");
            if (!found && !symbol.empty())
                lookup(index.bySymbol, symbolKey, withType ? "記号と負荷種別" : "記号");
            if (row.problems.empty() && match == 0) {
                // The prefix keeps a new model key apart from a new symbol key with the same text.
                // A row with both a model and a symbol is keyed by the model.
                newKey = !model.empty() ? "m" + modelKey : "s" + symbolKey;
                if (model.empty() && symbol.empty())
                    row.problems.push_back({-1, "", "記号も型番もないため、どの器具か決められません"});
            }
        }
        // The same fixture twice in one file: the first row counts.
        if (row.problems.empty()) {
            int earlier = -1;
            if (match > 0) {
                // The first clean row for a fixture claims it. A later row naming the same
                // registry row or the same new key is refused and cites the earlier row's 1-based
                // number. Rows refused before this point claim nothing.
                auto [it, fresh] = sheetRowOfFixture.try_emplace(match, r);
                if (!fresh) earlier = it->second;
            } else {
                auto [it, fresh] = sheetRowOfNew.try_emplace(newKey, r);
                if (!fresh) earlier = it->second;
            }
            if (earlier >= 0)
                row.problems.push_back({-1, "",
                                        "ファイルの " + std::to_string(earlier + 1) +
                                            " 行目と同じ器具です（最初の行だけ取り込みます）"});
        }

        if (!row.problems.empty()) {
            row.status = RowStatus::Refused;
        } else if ((match > 0 && mode == ImportMode::AddOnly) ||
                   (match == 0 && mode == ImportMode::PricesOnly)) {
            row.status = RowStatus::Skipped;
            row.registryRow = match;
            row.problems.push_back({-1, "",
                                    match > 0
                                        ? "登録表の " + std::to_string(match) + " 行目にあるため追加しません"
                                        : "登録表にない器具のため、単価を更新しません"});
        } else {
            std::vector<std::string> values(kRegistryColumns);
            if (match > 0) {
                // A matched row starts from its registry values. A new row starts from blanks,
                // with the next registration number and the load type at index 5 of
                // kRegistryLoadTypes.
                for (int c = 0; c < kRegistryColumns; ++c) values[std::size_t(c)] = reg.cell(c, match);
            } else {
                values[reg::reg_no] = std::to_string(next + 1);
                values[reg::load_type] = kRegistryLoadTypes[std::size_t(5)];  // "その他" until the file says
            }
            for (int f = 0; f < kFieldCount; ++f) {
                const auto& v = value[std::size_t(f)];
                // Empty file values are never written, so a blank cell leaves the registry's
                // value. In 単価のみ更新 only the price and rate are written.
                if (v && !v->empty() && writtenIn(Field(f), mode))
                    values[std::size_t(registryColumn(Field(f)))] = *v;
            }
            if (match == 0 && isEmptyCell(values[reg::symbol]))
                row.problems.push_back({m.column(Field::Symbol), std::string(fieldName(Field::Symbol)),
                                        "追加する器具に記号がありません"});
            // The compressed price is recomputed from the resulting price and rate. For an update
            // these may come from the registry rather than the file.
            const auto compressed = compressedPrice(trimmedText(values[reg::list_price]),
                                                    trimmedText(values[reg::compression_rate]));
            if (!compressed)
                row.problems.push_back({-1, "",
                                        "単価「" + shownText(values[reg::list_price]) + "」か圧縮率「" +
                                            shownText(values[reg::compression_rate]) +
                                            "」が整数でないため、圧縮単価を計算できません"});
            else
                values[reg::compressed_price] = *compressed;
            if (!row.problems.empty()) {
                row.status = RowStatus::Refused;
            } else {
                // Column 0 is never compared. An update lists the columns whose text differs, and
                // an addition lists every non-empty column.
                for (int c = 1; c < kRegistryColumns; ++c) {
                    const std::string before = match > 0 ? reg.cell(c, match) : std::string();
                    if (match > 0 ? values[std::size_t(c)] != before : !values[std::size_t(c)].empty())
                        row.changes.push_back({c, before, values[std::size_t(c)]});
                }
                if (match == 0) {
                    row.status = RowStatus::Added;
                    // ++next gives the same number as the registration number next + 1 set above.
                    row.registryRow = ++next;
                } else {
                    row.registryRow = match;
                    row.status = row.changes.empty() ? RowStatus::Unchanged : RowStatus::Updated;
                }
                row.values = std::move(values);
                // A new fixture whose symbol the registry already holds under another load type.
                if (row.status == RowStatus::Added) {
                    auto it = symbolsOnly.find(trimmedText(row.values[reg::symbol]));
                    if (it != symbolsOnly.end())
                        notes.push_back({m.column(Field::Symbol), std::string(fieldName(Field::Symbol)),
                                         "同じ記号の器具が登録表の " + rowsText(it->second) +
                                             " 行目にもあります（拾出表は記号で器具を探します）"});
                }
                // Accepted rows carry their notes in problems; a refused row's notes are dropped.
                row.problems = std::move(notes);
            }
        }
        switch (row.status) {
            case RowStatus::Added:
                ++out.added;
                break;
            case RowStatus::Updated:
                ++out.updated;
                break;
            case RowStatus::Unchanged:
                ++out.unchanged;
                break;
            case RowStatus::Refused:
                ++out.refused;
                break;
            case RowStatus::Skipped:
                ++out.skipped;
                break;
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

ApplyResult applyImport(Project& doc, const Preview& preview) {
    Table& reg = doc.registry;
    // The row numbers and values in the preview hold only for the registry it was made from.
    if (reg.version() != preview.registryVersion || doc.registryCount != preview.registryCount)
        throw std::runtime_error("確認の後で登録表が変わりました。取込をもう一度確認してください");
    ApplyResult result;
    // The updated fixtures in file order, by the symbol they had: the take-off follows them.
    struct Carried {
        int order;
        int row;
    };
    std::unordered_map<CellId, std::vector<Carried>> bySymbol;
    int order = 0;
    for (const PreviewRow& r : preview.rows) {
        if (r.status == RowStatus::Updated) {
            // Each updated row is keyed by its symbol before any write, so this pass must run
            // before the cells are set. order numbers the updated rows in file order.
            bySymbol[reg.id(reg::symbol, r.registryRow)].push_back({order++, r.registryRow});
            ++result.updated;
        } else if (r.status == RowStatus::Added) {
            ++result.added;
        }
    }
    // When nothing is added or updated, the project is left untouched and is not marked as
    // changed.
    if (result.added == 0 && result.updated == 0) return result;

    for (const PreviewRow& r : preview.rows) {
        if (r.status != RowStatus::Updated && r.status != RowStatus::Added) continue;
        // The last registry column is not written.
        for (int c = 0; c < kRegistryColumns - 1; ++c)
            reg.setCell(c, r.registryRow, r.values[std::size_t(c)]);
    }
    const int newCount = doc.registryCount + result.added;
    // Row indices run up to newCount, so the table needs at least newCount + 1 rows; it also grows
    // by at least the number of rows added.
    reg.setRowCount(std::max(reg.rowCount() + result.added, newCount + 1));
    doc.registryCount = newCount;
    doc.markChanged(preview.stepName());

    // Each entry takes, in file order, every updated fixture whose symbol (before the import)
    // it carries at that point: a fixture whose symbol changed carries its entries over to the
    // new symbol, as the registration form's update does one fixture at a time. An empty
    // symbol reaches only used entries, never the empty spare rows.
    if (!bySymbol.empty()) {
        Table& t = doc.takeoff;
        const CellId unknown = intern(kUnknownVa);
        const int last = t.lastStoredRow();
        for (int p = 1; p <= last; ++p) {
            int from = 0;
            bool carried = false;
            for (;;) {
                const CellId s = t.id(pk::symbol, p);
                auto it = bySymbol.find(s);
                if (it == bySymbol.end()) break;
                // Beyond takeoffCount, an entry with an empty symbol is left alone.
                if (p > doc.takeoffCount && isEmptyCell(textOf(s))) break;
                auto u = std::find_if(it->second.begin(), it->second.end(),
                                      [&](const Carried& c) { return c.order >= from; });
                if (u == it->second.end()) break;
                // The total VA is computed from the updated registry row. When entryTotalVa gives
                // nothing, the entry holds the unknown marker instead.
                const auto va = entryTotalVa(t, p, reg, u->row);
                for (auto [src, dst] : kCarriedColumns) t.setId(dst, p, reg.id(src, u->row));
                if (va)
                    t.setCell(pk::total_va, p, *va);
                else
                    t.setId(pk::total_va, p, unknown);
                carried = true;
                from = u->order + 1;
            }
            // An entry counts once, however many fixtures it passed through; unknownVa counts the
            // entries that end with the marker.
            if (carried) {
                ++result.carriedEntries;
                if (t.id(pk::total_va, p) == unknown) ++result.unknownVa;
            }
        }
    }
    return result;
}

}  // namespace vantrel::catalog
