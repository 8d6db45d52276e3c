#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/sheet.h"

namespace vantrel::catalog {

// Which column of a price list holds which registry field. The header row is found and the
// columns guessed from common Japanese and English header names; the user corrects the
// guess once, and the mapping is remembered for every file with the same header row.

enum class Field : int {
    Symbol,
    FixtureName,
    Maker,
    ModelNo,
    CapacityW,
    PowerFactor,
    ListPrice,
    CompressionRate,
    LoadType,
};
inline constexpr int kFieldCount = 9;

// The field's name as the import shows it ("記号", "器具名称", "メーカー", "型番", "容量(W)",
// "力率", "単価", "圧縮率", "負荷種別") and the registry column it fills.
std::string_view fieldName(Field f);
int registryColumn(Field f);
// A field by its name, its registry header or its English key (symbol, name, maker, model,
// capacity, pf, price, rate, loadtype); nothing for another text.
std::optional<Field> fieldByName(std::string_view name);

struct Mapping {
    int headerRow = -1;                    // the sheet row of the column names; data follows it
    std::array<int, kFieldCount> columns;  // sheet column of each field, -1 when not mapped
    Mapping() { columns.fill(-1); }
    int column(Field f) const { return columns[std::size_t(f)]; }
    bool mapped(Field f) const { return column(f) >= 0; }
    bool operator==(const Mapping&) const = default;
};

// A header text reduced for comparing: full-width letters, digits and brackets made
// half-width, ASCII lower-cased, spaces of both widths removed.
std::string normalizedHeader(std::string_view text);
// The field a column name stands for, by the common names; nothing when none.
std::optional<Field> guessField(std::string_view header);

// Finds the header row among the sheet's first 30 rows (the first row naming the most
// fields, at least two of them; a sheet whose first row names one field only takes that
// row) and maps each field to the first column that names it. Without any such row the
// mapping has headerRow -1 and no columns.
Mapping guessMapping(const Sheet& sheet);

// The user's mapping as text, "記号=品番,単価=定価": each item is FIELD=COLUMN, where COLUMN is
// a column name of the header row or a column letter ("C"). Fields not named keep what
// `base` had; "FIELD=" unmaps one. Throws std::invalid_argument with a Japanese message
// naming the item that is wrong.
Mapping applyMappingText(const Sheet& sheet, Mapping base, std::string_view text);
// The mapping in that form, with the header row's names (or column letters).
std::string mappingText(const Sheet& sheet, const Mapping& m);

// "A", "B", ..., "Z", "AA", ... for column 0, 1, ...; and back (-1 for no letter).
std::string columnLetter(int col);
int columnOfLetter(std::string_view letters);

// The texts of the header row, for showing and as the key of the layout.
std::vector<std::string> headerTexts(const Sheet& sheet, int headerRow);
// What identifies a layout: the header row's normalized names, in order.
std::string layoutKey(const Sheet& sheet, int headerRow);

// The mappings the user made, by layout. The file is UTF-8 text, one layout a line:
// KEY TAB MAPPING, KEY with its names joined by U+001F.
class MappingMemory {
public:
    // Reads the file; a missing file is an empty memory, a damaged line is skipped.
    void load(const std::string& path);
    // Writes atomically. Throws FileError.
    void save(const std::string& path) const;

    // The remembered mapping of this sheet's layout applied over the guess, or the guess.
    Mapping recall(const Sheet& sheet) const;
    void remember(const Sheet& sheet, const Mapping& m);

private:
    std::map<std::string, std::string> byLayout_;  // layout key → "headerRow\tmapping text"
};

}  // namespace vantrel::catalog
