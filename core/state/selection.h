#pragma once

namespace vantrel {

// The mouse and cursor selection of each table, index 1..5 (index 0 unused): pressCol and
// pressRow where a button went down, releaseCol and chosenRow where it came up. chosenRow is
// the row the row commands act on, highlightRow the row drawn highlighted; both 0 until a row
// is chosen.
// rememberedRegistryRow/rememberedTakeoffRow remember the row chosen first for an insertion.
struct Selection {
    int pressCol[6] = {}, pressRow[6] = {}, releaseCol[6] = {}, chosenRow[6] = {}, highlightRow[6] = {};
    int rememberedRegistryRow = 0, rememberedTakeoffRow = 0;
};

}  // namespace vantrel
