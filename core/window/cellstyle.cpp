/*
 * Works out each cell's alignment, number flag and colour from its table and column, and formats
 * number cells for display. cellStyle dispatches by table to one style function per kind; the type
 * and panel tables share summaryStyle, which reads the workspace's marker and so styles both
 * tables by the same marker. displayText and displayColor both go through cellStyle: number cells
 * below the header are reformatted by numberDisplay, and a table's highlighted row overrides the
 * colour.
 */
#include "window/cellstyle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/numbers.h"
#include "window/workspace.h"

namespace vantrel {

namespace {

constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kGreen = 0x008000;
constexpr unsigned kViolet = 0x8000FF;

// Both bounds are inclusive.
bool in(int col, int first, int last) { return col >= first && col <= last; }

// Only columns 5, 6 and 9 are number cells in the registry table.
CellStyle registryStyle(int col) {
    switch (col) {
        case 0:
            return {Align::Right, false, kRed};
        case 1:
            return {Align::Centre, false, kBlack};
        case 5:
        case 6:
            return {Align::Right, true, kBlack};
        case 7:
        case 8:
            return {Align::Centre, false, kBlack};
        case 9:
            return {Align::Right, true, kViolet};
        case 10:
            return {Align::Left, false, kHotTrackColor};
        case 11:
            return {Align::Left, false, kViolet};
        default:
            return {Align::Left, false, kBlack};
    }
}

CellStyle pickupStyle(int col, unsigned tableColor) {
    if (col == 0) return {Align::Centre, false, kRed};
    // Checked before the range 1..11, so columns 3 and 6 are centred while the rest of that range
    // is left-aligned.
    if (col == 3 || col == 6) return {Align::Centre, false, kBlack};
    if (in(col, 1, 11)) return {Align::Left, false, kBlack};
    if (col == 12) return {Align::Right, true, kBlack};
    if (col == 13) return {Align::Right, true, tableColor};
    if (col == 14) return {Align::Right, true, kGreen};
    if (in(col, 15, 16)) return {Align::Centre, false, kGreen};
    if (in(col, 17, 19)) return {Align::Right, true, kGreen};
    if (in(col, 20, 26)) return {Align::Left, false, kGreen};
    if (col == 30) return {Align::Centre, false, tableColor};
    // Columns 27 to 29 and those past 30 fall through to left-aligned in the table's colour.
    return {Align::Left, false, tableColor};
}

// Type summary table and panel table.
CellStyle summaryStyle(Marker marker, int col, unsigned tableColor) {
    CellStyle s;
    // The colours go by the panel columns; the type summary's symbol..compressed_amount take
    // the same black.
    s.color = col == pl::no                             ? kRed
              : in(col, pl::tr_no, pl::capacity_w)      ? kBlack
              : in(col, pl::power_factor, pl::total_va) ? tableColor
                                                        : kRed;
    // Centring wins over right alignment, but the number flag is still set for a centred number
    // column.
    auto set = [&](bool centre, bool number) {
        s.align = centre ? Align::Centre : number ? Align::Right : Align::Left;
        s.number = number;
    };
    switch (marker) {
        case Marker::TypeSummary:
            set(col == ts::no || col == ts::symbol || col == ts::maker,
                in(col, ts::quantity, ts::total_va) || in(col, ts::unit_price, ts::compressed_amount));
            break;
        case Marker::PanelList:
            set(col == pl::no || in(col, pl::circuit_no, pl::symbol) || col == pl::power_factor,
                col == pl::quantity || col == pl::capacity_w || col == pl::total_va);
            break;
        case Marker::CircuitCheck:
            set(col == cc::no || in(col, cc::circuit_no, cc::current) ||
                    in(col, cc::model_no, cc::power_factor),
                col == cc::total_va);
            break;
        // Any other marker right-aligns every column of both summary tables.
        default:
            s.align = Align::Right;
            break;
    }
    return s;
}

CellStyle placeStyle(int col) {
    CellStyle s;
    // Columns outside place..division, other than No., are red like No.
    s.color = col == ps::no ? kRed : in(col, ps::place, ps::division) ? kBlack : kRed;
    if (col == ps::no || col == ps::symbol || col == ps::spare12 || col == ps::spare13)
        s.align = Align::Centre;
    else if (in(col, ps::quantity, ps::compressed_amount))
        s = {Align::Right, true, s.color};
    return s;
}

}  // namespace

CellStyle cellStyle(const Workspace& ws, int table, int col) {
    switch (table) {
        case kRegistryTable:
            // Any table index not listed falls to placeStyle.
            return registryStyle(col);
        case kPickupTable:
            // The pickup, type and panel tables take their variable colour from looks 2, 3 and 4.
            return pickupStyle(col, ws.look(2).textColor);
        case kTypeTable:
            return summaryStyle(ws.marker, col, ws.look(3).textColor);
        case kPanelTable:
            return summaryStyle(ws.marker, col, ws.look(4).textColor);
        default:
            return placeStyle(col);
    }
}

unsigned dataBackground(int table) {
    switch (table) {
        case kRegistryTable:
            return 0xF7FFEE;
        case kPickupTable:
            return 0xFFFFF5;
        default:
            return 0xFFFFFF;
    }
}

std::string numberDisplay(std::string_view text) {
    const double v = floatOr0(text);
    // Zero, infinities, NaN and texts that floatOr0 reads as 0 all show as empty.
    if (v == 0 || !std::isfinite(v)) return {};
    // The 15 significant digits of the value decide the rounding, so 2.125 and 1.005 round up.
    char buf[40];
    // %.14e writes one digit, a point and 14 more digits, so 15 significant digits come before the
    // 'e'.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string digits(1, buf[0]);
    // buf[1] is the decimal point and is skipped.
    digits.append(buf + 2, 14);
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    // digits holds d.ddd… × 10^exp; lay it out as integer part and at least three decimals.
    int intLen = exp + 1;
    if (intLen <= 0) {
        // Values below 1 get leading zeros so the integer part is one digit: 0.0456 has exp -2 and
        // becomes 00456….
        digits.insert(0, std::size_t(1 - intLen), '0');
        intLen = 1;
    }
    // Large exponents can need more digits than the 15 produced; the padding makes sure the
    // rounding digit exists.
    if (int(digits.size()) < intLen + 3) digits.append(std::size_t(intLen + 3 - int(digits.size())), '0');
    std::string kept = digits.substr(0, std::size_t(intLen + 2));
    // Keeps two decimals and rounds half up on the third: 1234.567 keeps 123456 and becomes
    // 123457.
    if (digits[std::size_t(intLen + 2)] >= '5') {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
        // All nines carried over: 9.999 keeps 999, turns into 000 and gains a leading 1, giving
        // 10.
        if (i < 0) {
            kept.insert(0, 1, '1');
            ++intLen;
        } else {
            ++kept[std::size_t(i)];
        }
    }
    std::string intPart = kept.substr(0, std::size_t(intLen));
    std::string frac = kept.substr(std::size_t(intLen));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    // A value that rounds to zero, such as 0.004, shows as empty.
    if (intPart.empty() && frac.empty()) return {};
    std::string grouped;
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        // A comma before every third digit from the right: 1234 becomes 1,234, so 1234.567 shows
        // as 1,234.57.
        if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += ',';
        grouped += intPart[i];
    }
    // The sign comes from v, since the digits were taken from its absolute value.
    std::string out = v < 0 ? "-" : "";
    out += grouped;
    if (!frac.empty()) out += "." + frac;
    return out;
}

std::string displayText(const Workspace& ws, int table, int col, int row) {
    const std::string& text = ws.grid(table).cell(col, row);
    // Header cells in row 0 are never reformatted.
    if (row >= 1 && cellStyle(ws, table, col).number) return numberDisplay(text);
    return text;
}

unsigned displayColor(const Workspace& ws, int table, int col, int row) {
    // The highlighted row of a table takes the highlight colour in every column; the header row
    // never does.
    if (row >= 1 && row == ws.highlightRow[table]) return kHighlightTextColor;
    return cellStyle(ws, table, col).color;
}

}  // namespace vantrel
