#pragma once

namespace vantrel {

// The mouse and cursor selection of each table, index 1..5 (index 0 unused): nxN/nyN where a
// button went down, uxN/uyN where it came up. uyN is the selected row the row commands act
// on, porowN the row drawn highlighted; both 0 until a row is chosen.
// rememberedRegistryRow/rememberedTakeoffRow remember the row chosen first for an insertion.
struct Selection {
    int pressCol[6] = {}, pressRow[6] = {}, releaseCol[6] = {}, chosenRow[6] = {}, highlightRow[6] = {};
    int rememberedRegistryRow = 0, rememberedTakeoffRow = 0;
};

}  // namespace vantrel
