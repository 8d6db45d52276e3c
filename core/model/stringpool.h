#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class Table;

// Identifies one interned cell text. Equal texts have equal ids, so comparing two ids
// compares two cell texts exactly (every character and its case).
using CellId = std::uint32_t;

// Holds every distinct cell text once. Take-offs repeat the same few texts (places, panels,
// symbols, " ") across tens of thousands of rows, so a cell costs four bytes instead of a
// string. Texts live in stable storage: a reference stays valid as long as the text is in
// use. Opening a project releases the texts that no table holds any more (releaseUnused);
// their ids are handed out again for new texts, so anything that keeps ids outside a table
// across an open checks epoch() and drops what it kept when it changed.
//
// Lookups go through one flat open-addressing table of (hash, id) pairs: no node per text.
class StringPool {
public:
    static constexpr CellId kEmpty = 0;  // ""
    static constexpr CellId kSpace = 1;  // " "
    static constexpr CellId kNone = ~CellId(0);

    static StringPool& instance() { return current_ ? *current_ : processWide(); }

    CellId intern(std::string_view text) { return intern(text, hashOf(text)); }
    // The same with the text's hashOf already computed.
    CellId intern(std::string_view text, std::uint32_t hash);
    static std::uint32_t hashOf(std::string_view text);
    // Starts fetching the lookup slot of a text with this hash, ahead of its intern.
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    // The id of a text already in the pool, or kNone. Adds nothing.
    CellId find(std::string_view text) const;
    const std::string& text(CellId id) const { return texts_[id]; }
    // Texts in the pool ("" and " " included).
    std::size_t size() const { return texts_.size() - free_.size(); }
    // Room for this many texts without growing the lookup table.
    void reserve(std::size_t texts);

    // Frees every text that no live table holds (the two fixed texts stay). Returns how many
    // were freed. Ids of the texts that stay do not change.
    std::size_t releaseUnused();
    // Changes whenever an id may have come to stand for another text (a release, another pool).
    std::uint64_t epoch() const { return epoch_; }
    // Bytes the pool holds: texts, their storage and the lookup table.
    std::size_t memoryBytes() const;

    // Tables tell the pool they exist, so that a release keeps what they hold.
    void attach(const Table* t);
    void detach(const Table* t);

    // While alive, an empty pool stands in for the process-wide one; the one before comes
    // back at its end. Tables made under it must be gone by then. For measuring and testing
    // a cold start inside one process.
    class Fresh {
    public:
        Fresh();
        ~Fresh();
        Fresh(const Fresh&) = delete;
        Fresh& operator=(const Fresh&) = delete;

    private:
        std::unique_ptr<StringPool> pool_;
        StringPool* previous_;
    };

    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;
    ~StringPool();

private:
    struct Slot {
        std::uint32_t hash = 0;
        CellId idPlusOne = 0;  // 0: empty slot
    };

    StringPool();
    static StringPool* current_;
    static StringPool& processWide();
    void insertSlot(std::uint32_t hash, CellId id);
    void rehash(std::size_t slots);

    std::deque<std::string> texts_;  // by id; a freed id holds ""
    std::vector<Slot> slots_;        // power-of-two size, at most 1/2 full
    std::size_t used_ = 0;           // filled slots
    std::vector<CellId> free_;       // freed ids, handed out again
    std::vector<const Table*> tables_;
    std::uint64_t epoch_;
};

inline CellId intern(std::string_view text) { return StringPool::instance().intern(text); }
inline const std::string& textOf(CellId id) { return StringPool::instance().text(id); }

}  // namespace vantrel
