#pragma once

#include <string>

#include "window/workspace.h"

namespace vantrel::bench {

// Fills ws with a synthetic project of `entries` take-off entries, deterministic for a
// seed: a few dozen fixtures, dozens of divisions, hundreds of places, about one panel per
// 500 entries on a few transformers, several entries per circuit, and a few per cent of
// circuits whose entries disagree in phase or voltage. Entries are in input order, as a
// designer enters them place by place; the lists and ordinals agree with the cells.
//
// With `shortLists`, every list position stays below 10 (at most nine panels, one TR, ten
// places) and circuit numbers all have four digits, so that keys read the same field by
// field as when their texts are joined: the shape of a project whose outputs the ordering
// by fields must leave as they were.
void generateProject(Workspace& ws, int entries, unsigned seed = 1, bool shortLists = false);

}  // namespace vantrel::bench
