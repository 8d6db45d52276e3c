#pragma once

#include <string>

#include "window/workspace.h"

namespace vantrel::bench {

// Fills ws with a synthetic project of `entries` take-off entries, deterministic for a
// seed: a few dozen fixtures, dozens of divisions, hundreds of places, about one panel per
// 500 entries on a few transformers, several entries per circuit, and a few per cent of
// circuits whose entries disagree in phase or voltage. Entries are in input order, as a
// designer enters them place by place; the lists and ordinals agree with the cells.
void generateProject(Workspace& ws, int entries, unsigned seed = 1);

}  // namespace vantrel::bench
