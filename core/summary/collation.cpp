#include "summary/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace vantrel {

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

const UCollator* collator() {
    static const std::unique_ptr<UCollator, CollatorCloser> coll = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("ja", &status);
        if (U_FAILURE(status)) throw std::runtime_error("the Japanese collator is not available");
        // The Japanese tailoring treats width (ｱ/ア, A/Ａ) as equal up to the quaternary
        // level; the identical level keeps them apart. Case is already folded away.
        ucol_setStrength(c, UCOL_IDENTICAL);
        return std::unique_ptr<UCollator, CollatorCloser>(c);
    }();
    return coll.get();
}

// UTF-8 to case-folded UTF-16. Malformed bytes become U+FFFD.
std::u16string folded(std::string_view utf8) {
    std::u16string raw(utf8.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(raw.data()), int32_t(raw.size()), &len, utf8.data(),
                         int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    raw.resize(len);
    // Folding can lengthen a text (ß → ss); three times is the bound of the folding data.
    std::u16string out(raw.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    reinterpret_cast<const UChar*>(raw.data()), int32_t(raw.size()),
                                    U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return raw;
    out.resize(n);
    return out;
}

bool isPlainAlnum(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    });
}

// A list position prepared for comparing: its kind, the digits of a number without leading
// zeros, the collation key of any other text.
struct OrdinalKey {
    enum Kind { Empty, Number, Text } kind;
    std::string_view digits;
    std::string collated;
    std::string_view text;
};

OrdinalKey ordinalKey(std::string_view text) {
    if (text.empty() || text == " ") return {OrdinalKey::Empty, {}, {}, text};
    if (std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        const std::size_t zeros = std::min(text.find_first_not_of('0'), text.size());
        return {OrdinalKey::Number, text.substr(zeros), {}, text};
    }
    return {OrdinalKey::Text, {}, collationKey(text), text};
}

int sign(int v) { return (v > 0) - (v < 0); }

int compareOrdinalKeys(const OrdinalKey& a, const OrdinalKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == OrdinalKey::Number) {
        if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
        if (const int c = a.digits.compare(b.digits)) return sign(c);
    } else if (a.kind == OrdinalKey::Text) {
        if (const int c = a.collated.compare(b.collated)) return sign(c);
    }
    if (a.text.size() != b.text.size()) return a.text.size() < b.text.size() ? -1 : 1;
    return sign(a.text.compare(b.text));
}

}  // namespace

std::string collationKey(std::string_view utf8) {
    const std::u16string f = folded(utf8);
    const auto* src = reinterpret_cast<const UChar*>(f.data());
    std::string key(f.size() * 4 + 16, '\0');
    int32_t n = ucol_getSortKey(collator(), src, int32_t(f.size()), reinterpret_cast<uint8_t*>(key.data()),
                                int32_t(key.size()));
    if (n > int32_t(key.size())) {
        key.resize(n);
        n = ucol_getSortKey(collator(), src, int32_t(f.size()), reinterpret_cast<uint8_t*>(key.data()),
                            int32_t(key.size()));
    }
    key.resize(n > 0 ? n - 1 : 0);  // drop the terminating zero byte
    return key;
}

int collate(std::string_view a, std::string_view b) {
    const std::string ka = collationKey(a), kb = collationKey(b);
    return ka < kb ? -1 : ka == kb ? 0 : 1;
}

std::vector<int> collationRanks(const std::vector<std::string_view>& texts) {
    std::vector<std::string> sortKeys(texts.size());
    if (std::all_of(texts.begin(), texts.end(), isPlainAlnum)) {
        // Digits and Latin letters only: the collation orders them by character, digits
        // before letters, case folded; that is the byte order of the lower-case text.
        for (std::size_t d = 0; d < texts.size(); ++d) {
            sortKeys[d].assign(texts[d]);
            for (char& ch : sortKeys[d])
                if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        }
    } else {
        for (std::size_t d = 0; d < texts.size(); ++d) sortKeys[d] = collationKey(texts[d]);
    }
    // Sort by the first eight key bytes as one number, the full key only on a tie.
    struct Entry {
        std::uint64_t prefix;
        int index;
    };
    std::vector<Entry> entries(texts.size());
    for (std::size_t d = 0; d < texts.size(); ++d) {
        std::uint64_t p = 0;
        const std::string& k = sortKeys[d];
        for (std::size_t b = 0; b < 8; ++b) p = (p << 8) | (b < k.size() ? std::uint8_t(k[b]) : 0);
        entries[d] = {p, int(d)};
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return sortKeys[a.index] < sortKeys[b.index];
    });
    std::vector<int> rank(texts.size());
    int r = -1;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k == 0 || sortKeys[entries[k].index] != sortKeys[entries[k - 1].index]) ++r;
        rank[entries[k].index] = r;
    }
    return rank;
}

int compareOrdinals(std::string_view a, std::string_view b) {
    return compareOrdinalKeys(ordinalKey(a), ordinalKey(b));
}

std::vector<int> ordinalRanks(const std::vector<std::string_view>& texts) {
    std::vector<OrdinalKey> keys;
    keys.reserve(texts.size());
    for (std::string_view t : texts) keys.push_back(ordinalKey(t));
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return compareOrdinalKeys(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
    });
    std::vector<int> rank(texts.size());
    int r = -1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || texts[std::size_t(order[k])] != texts[std::size_t(order[k - 1])]) ++r;
        rank[std::size_t(order[k])] = r;
    }
    return rank;
}

std::vector<int> panelListOrder(const std::vector<std::string_view>& trs,
                                const std::vector<std::string_view>& panels) {
    const std::vector<int> trRank = ordinalRanks(trs), panelRank = ordinalRanks(panels);
    std::vector<int> order(trs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ua = std::size_t(a), ub = std::size_t(b);
        return trRank[ua] != trRank[ub] ? trRank[ua] < trRank[ub] : panelRank[ua] < panelRank[ub];
    });
    return order;
}

std::vector<int> collationOrder(const std::vector<std::string>& keys) {
    // Take-offs repeat their keys (one per circuit or fixture), so each distinct text gets
    // its sort key once; rows are then placed by the rank of their text, stably.
    std::unordered_map<std::string_view, int> distinct;
    distinct.reserve(keys.size());
    std::vector<int> textOf(keys.size());
    std::vector<std::string_view> texts;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto [it, fresh] = distinct.try_emplace(keys[i], int(texts.size()));
        if (fresh) texts.push_back(keys[i]);
        textOf[i] = it->second;
    }
    const std::vector<int> rank = collationRanks(texts);
    const int ranks = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
    // Counting sort by rank keeps equal keys in their previous order.
    std::vector<int> start(ranks + 1, 0);
    for (int t : textOf) ++start[rank[t] + 1];
    for (int k = 0; k < ranks; ++k) start[k + 1] += start[k];
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[start[rank[textOf[i]]]++] = int(i);
    return order;
}

}  // namespace vantrel
