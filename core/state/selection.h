#pragma once

namespace vantrel {

// The mouse and cursor selection of each table, index 1..5 (index 0 unused): nxN/nyN where a
// button went down, uxN/uyN where it came up. uyN is the selected row the row commands act
// on, porowN the row drawn highlighted; both 0 until a row is chosen. olduy1/olduy2 remember
// the row chosen first for an insertion.
struct Selection {
    int nx[6] = {}, ny[6] = {}, ux[6] = {}, uy[6] = {}, porow[6] = {};
    int olduy1 = 0, olduy2 = 0;
};

}  // namespace vantrel
