#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The ordering collation of the take-off: texts are case-folded, then compared with the
// Japanese collator. Texts differing only in case are equal; full- and half-width forms
// stay distinct; digits compare as characters ("10" before "2").
//
// Returns the binary sort key of a text (compare with <, std::string ordering).
std::string collationKey(std::string_view utf8);

// Compares two texts with the collation: <0, 0 or >0.
int collate(std::string_view a, std::string_view b);

// The rank of each text in the collation order: equal-collating texts share a rank, ranks
// run 0, 1, 2 ... without gaps.
std::vector<int> collationRanks(const std::vector<std::string_view>& texts);

// The order of list positions (the TR, panel and place ordinals of the take-off): empty
// ("" before " ") first, then decimal numbers by value ("2" before "10"; "01" just after
// "1"), then any other text by the collation and, where that ties, byte by byte. Two
// different texts never compare equal, so rows of one position always stand together.
int compareOrdinals(std::string_view a, std::string_view b);

// The rank of each text in the order of compareOrdinals: equal texts share a rank, ranks run
// 0, 1, 2 ... without gaps.
std::vector<int> ordinalRanks(const std::vector<std::string_view>& texts);

// The panel load list's order of (TR, panel) pairs: by TR ordinal, then by panel ordinal,
// each as compareOrdinals orders it; equal pairs keep their relative order. result[k] is the
// index of the pair that goes to place k.
std::vector<int> panelListOrder(const std::vector<std::string_view>& trs,
                                const std::vector<std::string_view>& panels);

// The order that sorts `keys` ascending by the collation; keys that collate equal keep
// their relative order. result[k] is the index of the key that goes to place k.
std::vector<int> collationOrder(const std::vector<std::string>& keys);

}  // namespace vantrel
