#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantrel {

// Identifies one interned cell text. Equal texts have equal ids, so comparing two ids
// compares two cell texts exactly (every character and its case).
using CellId = std::uint32_t;

// Holds every distinct cell text once. Take-offs repeat the same few texts (places, panels,
// symbols, " ") across tens of thousands of rows, so a cell costs four bytes instead of a
// string. Texts are never released while the program runs; references stay valid.
class StringPool {
public:
    static constexpr CellId kEmpty = 0;  // ""
    static constexpr CellId kSpace = 1;  // " "

    static StringPool& instance();

    CellId intern(std::string_view text);
    const std::string& text(CellId id) const { return texts_[id]; }
    std::size_t size() const { return texts_.size(); }

private:
    StringPool();
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, CellId> ids_;
};

inline CellId intern(std::string_view text) { return StringPool::instance().intern(text); }
inline const std::string& textOf(CellId id) { return StringPool::instance().text(id); }

}  // namespace vantrel
