/*
 * Stores each distinct cell text once and gives it a stable id. Texts sit in a deque indexed by
 * id. A linearly probed open-addressing table of (hash, id+1) slots, kept at most half full, maps
 * a text back to its id. Ids 0 and 1 are fixed to "" and " " when the pool is made. Tables
 * register through attach and detach, so releaseUnused can free every text no registered table
 * stores, reuse those ids and rebuild the slots, then change the epoch so holders of old ids can
 * tell. Fresh swaps the pool that instance() returns for the lifetime of a scope.
 */
#include "model/stringpool.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "model/table.h"

namespace vantrel {

namespace {

// One counter shared by all pools, so two pools, or one pool before and after a release, never
// report the same epoch; being atomic, concurrent calls still get distinct values.
std::uint64_t nextEpoch() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

StringPool* StringPool::current_ = nullptr;

// Sets current_ to the one leaked pool whenever it is null, so instance() skips this function
// until a Fresh ending restores a null current_.
StringPool& StringPool::processWide() {
    // Never destroyed: tables in static storage may still detach from it at exit.
    static StringPool* pool = new StringPool();
    if (!current_) current_ = pool;
    return *current_;
}

// Both fixed texts also get slots, so find() locates them like any other text; 1024 is a power of
// two, as the probe mask needs.
StringPool::StringPool() : epoch_(nextEpoch()) {
    texts_.emplace_back("");
    texts_.emplace_back(" ");
    rehash(1024);
    insertSlot(hashOf(texts_[0]), kEmpty);
    insertSlot(hashOf(texts_[1]), kSpace);
}

StringPool::~StringPool() = default;

// Mixes eight bytes at a time into a length-seeded 64-bit state, packs the tail into a zero-filled
// word, then finishes with xor-shift and multiply rounds and keeps the low 32 bits; the length
// seed keeps "a" and "a\0" apart despite the zero padding.
std::uint32_t StringPool::hashOf(std::string_view text) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = text.size() * kMul;
    const char* p = text.data();
    std::size_t n = text.size();
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * kMul;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return std::uint32_t(h);
}

// Takes the first empty slot without comparing texts, so it must only be given ids not yet in the
// table; the probe ends because the table is never full.
void StringPool::insertSlot(std::uint32_t hash, CellId id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].idPlusOne != 0) i = (i + 1) & mask;
    slots_[i] = Slot{hash, id + 1};
    ++used_;
}

// Reinserts from the stored hashes, so no text is hashed again; `slots` must be a power of two.
void StringPool::rehash(std::size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    used_ = 0;
    for (const Slot& s : old)
        if (s.idPlusOne != 0) insertSlot(s.hash, s.idPlusOne - 1);
}

// Doubles until there are two slots per text: with 1024 slots and 3000 texts it stops at 8192.
void StringPool::reserve(std::size_t texts) {
    std::size_t want = slots_.size();
    while (want < texts * 2) want *= 2;
    if (want != slots_.size()) rehash(want);
}

// The probe stops at the first empty slot; the stored hash is compared first so most mismatches
// skip the string compare.
CellId StringPool::find(std::string_view text) const {
    const std::uint32_t h = hashOf(text);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.idPlusOne == 0) return kNone;
        if (s.hash == h && texts_[s.idPlusOne - 1] == text) return s.idPlusOne - 1;
    }
}

// `hash` must equal hashOf(text), or an existing text is missed and added twice. The probe ends at
// a match or at the empty slot the new id goes into. Freed ids are reused before new ones are
// appended. If one more entry would make the table more than half full, it doubles and reinserts:
// 1024 slots with 512 used gives (513)*2 > 1024, so 2048 slots.
CellId StringPool::intern(std::string_view text, std::uint32_t h) {
    if (text.empty()) return kEmpty;
    if (text.size() == 1 && text[0] == ' ') return kSpace;
    std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.idPlusOne == 0) break;
        if (s.hash == h && texts_[s.idPlusOne - 1] == text) return s.idPlusOne - 1;
    }
    CellId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
        texts_[id].assign(text);
    } else {
        id = static_cast<CellId>(texts_.size());
        texts_.emplace_back(text);
    }
    if ((used_ + 1) * 2 > slots_.size()) {
        rehash(slots_.size() * 2);
        insertSlot(h, id);
    } else {
        slots_[i] = Slot{h, id + 1};
        ++used_;
    }
    return id;
}

// Every id stored by an attached table, the two fixed ids and ids already free count as held;
// every other text has its string storage dropped (the swap also releases capacity) and its id
// freed.
std::size_t StringPool::releaseUnused() {
    std::vector<bool> held(texts_.size(), false);
    held[kEmpty] = held[kSpace] = true;
    for (const Table* t : tables_)
        for (CellId id : t->storedIds()) held[id] = true;
    for (CellId id : free_) held[id] = true;  // already free: nothing to do
    std::size_t freed = 0;
    for (CellId id = 0; id < texts_.size(); ++id) {
        if (held[id]) continue;
        std::string().swap(texts_[id]);
        free_.push_back(id);
        ++freed;
    }
    if (freed == 0) return 0;
    // Trailing free ids give their storage back; the rest are handed out again, lowest first.
    std::vector<bool> isFree(texts_.size(), false);
    for (CellId id : free_) isFree[id] = true;
    // Never pops below the two fixed texts.
    while (texts_.size() > 2 && isFree[texts_.size() - 1]) {
        isFree.pop_back();
        texts_.pop_back();
    }
    texts_.shrink_to_fit();
    free_.clear();
    // Pushes from the top id down, so free_.back() hands out the lowest free id first.
    for (CellId id = CellId(texts_.size()); id-- > 2;)
        if (isFree[id]) free_.push_back(id);
    free_.shrink_to_fit();

    // The smallest power of two from 1024 with two slots per text: 700 texts give 2048.
    std::size_t slots = 1024;
    while (slots < size() * 2) slots *= 2;
    slots_.assign(slots, Slot{});
    slots_.shrink_to_fit();
    used_ = 0;
    for (CellId id = 0; id < texts_.size(); ++id)
        if (!isFree[id]) insertSlot(hashOf(texts_[id]), id);
    // Some ids may now come to stand for other texts.
    epoch_ = nextEpoch();
    return freed;
}

// Counts a string's own buffer only when its capacity exceeds 15, treating shorter strings as held
// inside the string object.
std::size_t StringPool::memoryBytes() const {
    std::size_t bytes = texts_.size() * sizeof(std::string) + slots_.capacity() * sizeof(Slot) +
                        free_.capacity() * sizeof(CellId);
    for (const std::string& s : texts_)
        if (s.capacity() > 15) bytes += s.capacity() + 1;
    return bytes;
}

void StringPool::attach(const Table* t) { tables_.push_back(t); }

// Removes the most recently attached entry for `t`; a table not found is ignored.
void StringPool::detach(const Table* t) {
    const auto it = std::find(tables_.rbegin(), tables_.rend(), t);
    if (it != tables_.rend()) tables_.erase(std::next(it).base());
}

// The new pool becomes current_ until the destructor restores the previous one; the pool itself is
// then destroyed through pool_.
StringPool::Fresh::Fresh() : pool_(new StringPool()), previous_(current_) { current_ = pool_.get(); }

StringPool::Fresh::~Fresh() { current_ = previous_; }

}  // namespace vantrel
