/*
 * Backs the load entry form of the take-off table: it holds the text of each field, the phase,
 * voltage and load-type radios, the keypad target and the calendar, and it writes a finished entry
 * into one take-off row. prepareOpen() reads the chosen row into the fields, or numbers a new
 * entry after the used rows. FormActivate() must run after it, because it uses openedRow and
 * openedForNew to pick the focused field and the texts of the circuit-name panel. Keypad, field
 * and calendar events only edit the model's strings and markers. Only registerEntry() and
 * registerCircuitName() change the project: they write cells, grow the shared pick lists and name
 * the change with markChanged(). The radios are linked: UVW forces V200, V440 forces UVW, and a
 * change of load type rebuilds the symbol list.
 */
#include "entry/entryformmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "entry/refresh.h"
#include "model/columns.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "registry/refresh.h"
#include "state/mainstate.h"

namespace vantrel::entry {

using namespace std::chrono;

namespace {

// The local calendar date, as the user's clock shows it.
year_month_day systemToday() {
    // Uses localtime_r, so the date follows the local time zone rather than UTC.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts years from 1900 and tm_mon counts months from 0, so both are shifted before
    // they are built into the calendar types.
    return year_month_day{year{local.tm_year + 1900}, month(unsigned(local.tm_mon + 1)),
                          day(unsigned(local.tm_mday))};
}

// The load type of power equipment in the take-off, whatever the phase of its circuit.
constexpr std::string_view kPowerEquipment = "動力設備";

// Appends a text the list does not hold yet; an empty text is never appended.
void growList(std::vector<std::string>& list, const std::string& text) {
    // Duplicates are found by exact text comparison in a linear scan. The list keeps the order in
    // which texts were first appended.
    if (isEmptyCell(text)) return;
    for (const auto& item : list)
        if (item == text) return;
    list.push_back(text);
}

// Month arithmetic on year_month carries into the year, so month 12 plus 1 becomes month 1 of the
// next year. The day is clamped to the last day of the target month, so 31 January plus one month
// gives the last day of February.
year_month_day addMonths(year_month_day d, int months) {
    const year_month ym = year_month{d.year(), d.month()} + std::chrono::months{months};
    const day last = year_month_day_last{ym.year(), month_day_last{ym.month()}}.day();
    return year_month_day{ym.year(), ym.month(), std::min(d.day(), last)};
}

}  // namespace

// `today` holds the clock function, and every later "today" goes through it. Building the model
// overwrites the shared pick lists: divisions become "1階" through "10階", places become the four
// fixed names, and the panel and TR lists start empty.
EntryFormModel::EntryFormModel(MainState& ws) : today(systemToday), ws_(ws) {
    calendarDate = today();
    ws_.divisionList.clear();
    for (int floor = 1; floor <= 10; ++floor) ws_.divisionList.push_back(std::to_string(floor) + "階");
    ws_.placeList = {"玄関", "廊下", "階段", "便所"};
    ws_.panelList.clear();
    ws_.trList.clear();
}

std::string EntryFormModel::loadTypeText(int t) {
    // An index outside the table gives "", so callers can pass any radio value without checking it
    // first.
    if (t < 0 || t >= int(kRegistryLoadTypes.size())) return {};
    return std::string(kRegistryLoadTypes[t]);
}

std::string EntryFormModel::loadTypeLabel(int t) {
    if (t < 0 || t >= int(kLoadTypeRadioLabels.size())) return {};
    return std::string(kLoadTypeRadioLabels[std::size_t(t)]);
}

std::string EntryFormModel::lookupLoadType() const {
    // This is the text used to look up the registry. It differs from what registration writes into
    // the take-off: a power entry is looked up as "動力" but stored as kPowerEquipment.
    if (phase == UVW || loadType == kPowerRadio) return "動力";
    return loadTypeText(loadType);
}

std::string EntryFormModel::dateText(year_month_day d) {
    char buf[16];
    // The fields are zero-padded, so month 3 and day 7 give ".../03/07". A year before 1000 is
    // padded to four digits.
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return buf;
}

// Returns a reference, so callers can clear or edit the field in place.
std::string& EntryFormModel::fieldText(Field f) {
    switch (f) {
        case Field::Division:
            return division;
        case Field::Place:
            return place;
        case Field::Symbol:
            return symbol;
        case Field::Panel:
            return panel;
        case Field::CircuitNo:
            return circuitNo;
        case Field::Quantity:
            return quantity;
        case Field::Tr:
            return tr;
        case Field::OrderDate:
            return orderDate;
        case Field::DeliveryDate:
            return deliveryDate;
        case Field::Remote:
            return remoteName;
        case Field::Remarks:
            return remarks;
        case Field::CircuitName:
            return circuitNameText;
        case Field::None:
            break;
    }
    // Field::None has no field of its own. It gets a static string shared by every instance and
    // emptied on each call, so anything written through it is lost.
    static std::string none;
    none.clear();
    return none;
}

// ---- Opening and activation ----

bool EntryFormModel::prepareOpen() {
    // takeoffCol is a reference into the shared state. The remapping below is stored there, so
    // FormActivate() reads the changed column.
    int& takeoffCol = ws_.releaseCol[2];
    const int takeoffRow = ws_.chosenRow[2];
    // Row 0 is the header; a click outside the cells records -1.
    if (takeoffRow < 1) return false;
    // Any clicked column from 9 through 18 is treated as column 12.
    if (takeoffCol >= 9 && takeoffCol <= 18) takeoffCol = 12;
    openedForNew = 0;
    const Table& t = ws_.takeoff;
    // A row without a number is a new entry. Its number follows the used rows whatever empty row
    // was clicked: with 7 used rows it is "8". The other fields keep what the last entry left in
    // them.
    if (t.cell(pk::no, takeoffRow).empty()) {
        rowText = std::to_string(ws_.takeoffCount + 1);
        openedForNew = 1;
        pendingSymbol.clear();
    } else {
        rowText = t.cell(pk::no, takeoffRow);
        place = t.cell(pk::place, takeoffRow);
        circuitNo = t.cell(pk::circuit_no, takeoffRow);
        // A circuit number that is only a half-width or a full-width space counts as none.
        if (circuitNo == " " || circuitNo == "　") circuitNo.clear();
        panel = t.cell(pk::panel_name, takeoffRow);
        // pendingSymbol must be set before checkLoadType() below, because that call runs
        // filterSymbols(), which puts pendingSymbol back into `symbol`.
        pendingSymbol = t.cell(pk::symbol, takeoffRow);
        quantity = t.cell(pk::quantity, takeoffRow);
        const std::string& ct = t.cell(pk::circuit_type, takeoffRow);
        // The phase is restored before the voltage. checkPhase(UVW) forces V200, and the voltage
        // loop that follows then puts back the voltage the row stored.
        for (int p = 0; p < int(kCircuitTypes.size()); ++p)
            if (ct == kCircuitTypes[p]) checkPhase(p);
        const std::string& lt = t.cell(pk::load_type, takeoffRow);
        for (int k = 0; k < int(kRegistryLoadTypes.size()); ++k)
            if (lt == kRegistryLoadTypes[k]) checkLoadType(k);
        // Registration writes power equipment so: it opens on the "動力" radio.
        if (lt == kPowerEquipment) checkLoadType(kPowerRadio);
        const std::string& v = t.cell(pk::voltage, takeoffRow);
        for (int k = 0; k < int(kVoltages.size()); ++k)
            if (v == kVoltages[k]) checkVoltage(k);
        division = t.cell(pk::division, takeoffRow);
        tr = t.cell(pk::tr_type, takeoffRow);
        orderDate = t.cell(pk::order_date, takeoffRow);
        deliveryDate = t.cell(pk::delivery_date, takeoffRow);
        remoteName = t.cell(pk::remote_name, takeoffRow);
        remarks = t.cell(pk::remarks, takeoffRow);
    }
    // Run once more here so the symbol list is rebuilt even when the load type did not change,
    // since checkLoadType() skips a radio that is already checked.
    filterSymbols();
    // FormActivate() reads this to tell an opened take-off row (above 0) from a form opened
    // without one. FormClose() resets it to 0.
    openedRow = takeoffRow;
    return true;
}

void EntryFormModel::FormActivate() {
    // The defaults are the circuit-number field and keypad target. The switch below replaces them
    // according to the column that was clicked.
    notice.clear();
    calendarCaption = dateText(calendarDate);
    keypadTarget = TCircuit;
    marker = Field::CircuitNo;
    int takeoffCol = ws_.releaseCol[2];
    // A new entry has no circuit to name yet ("入力" after a click on a circuit name): it
    // opens on the entry fields.
    if (takeoffCol == pk::circuit_name && openedRow > 0 && openedForNew == 1) takeoffCol = -1;
    circuitPanelVisible = takeoffCol == pk::circuit_name;
    if (circuitPanelVisible && openedRow > 0) {
        // Opened from a circuit-name cell of the take-off: the panel names that entry's
        // circuit, not whichever line of the panel table was clicked last.
        const Table& t2 = ws_.takeoff;
        circuitPanelName = t2.cell(pk::panel_name, openedRow);
        circuitNumberText = t2.cell(pk::circuit_no, openedRow);
        circuitNameText = t2.cell(pk::circuit_name, openedRow);
    } else if (circuitPanelVisible) {
        // With no take-off row opened, the panel takes its texts from the row chosen in slot 4 of
        // chosenRow, read from the panel table.
        const Table& t4 = ws_.panelTable;
        const int panelRow = ws_.chosenRow[4];
        circuitPanelName = t4.cell(cc::panel_no, panelRow);
        circuitNumberText = t4.cell(cc::circuit_no, panelRow);
        circuitNameText = t4.cell(cc::circuit_name, panelRow);
    }
    // Taken before presetTrFromPanel() can change `tr`. A TR set by that preset therefore counts
    // as a change when registerEntry() compares the two.
    trAtActivate = tr;
    focus = Field::None;
    switch (takeoffCol) {
        case pk::place:
            focus = marker = Field::Place;
            keypadTarget = TPlace;
            break;
        case pk::circuit_no:
            focus = marker = Field::CircuitNo;
            // ten1 and ten2 record whether a decimal point was typed in the circuit number or the
            // quantity. Clearing them lets typePoint() add a point again.
            ten1 = 0;
            break;
        case pk::panel_name:
            focus = marker = Field::Panel;
            keypadTarget = TPanel;
            presetTrFromPanel();
            break;
        case pk::symbol:
            focus = marker = Field::Symbol;
            keypadTarget = TSymbol;
            break;
        case pk::quantity:
            focus = marker = Field::Quantity;
            keypadTarget = TQuantity;
            ten2 = 0;
            break;
        case pk::tr_type:
            focus = marker = Field::Tr;
            break;
        case pk::order_date:
        case pk::delivery_date: {
            const DateTarget target = takeoffCol == pk::order_date ? DateTarget::Order : DateTarget::Delivery;
            std::string& date = target == DateTarget::Order ? orderDate : deliveryDate;
            focus = target == DateTarget::Order ? Field::OrderDate : Field::DeliveryDate;
            // A date already there is only focused; the marker stays at the circuit number.
            if (isEmptyCell(date)) {
                // Clears a blank placeholder, such as a lone space, before openCalendar() writes
                // today's date into the field.
                date.clear();
                openCalendar(target);
            }
            break;
        }
        case pk::remote_name:
            focus = marker = Field::Remote;
            keypadTarget = TRemote;
            if (remoteName == " ") remoteName.clear();
            break;
        case pk::remarks:
            focus = Field::Remarks;
            if (remarks == " ") remarks.clear();
            break;
        case pk::circuit_name:
            focus = Field::CircuitName;
            break;
        default:
            break;
    }
}

// ---- Registration ----

namespace {

// The four numbers of a registry row that registration copies, empty when the cell is.
struct RegistryNumbers {
    // An empty optional means the registry cell was empty. Registration then keeps the number from
    // an earlier match, or 0.
    std::optional<double> p, w, f, c;
};

std::optional<double> registryNumber(const Table& reg, int col, int row, std::string_view field) {
    // An empty cell is not an error. Only a non-empty text that does not parse throws, and the
    // message names the registry number and the symbol.
    if (reg.emptyAt(col, row)) return std::nullopt;
    const std::string& text = reg.cell(col, row);
    if (auto v = parseFloat(text)) return v;
    throw ConversionError("器具登録 No." + shownText(reg.cell(reg::reg_no, row)) + " (" +
                          shownText(reg.cell(reg::symbol, row)) + ") の" + std::string(field) + "「" +
                          shownText(text) + "」は数値ではありません。");
}

// The highest entry number among the used rows; 0 when there is none.
long long highestEntryNumber(const Table& t, int count) {
    // Cells that do not parse as integers are skipped. Only the used rows 1..count are read, so
    // spare rows never raise the result.
    long long highest = 0;
    for (int r = 1; r <= count; ++r)
        if (const auto n = parseInt(t.cell(pk::entry_no, r))) highest = std::max(highest, *n);
    return highest;
}

}  // namespace

// Builds the refusal text for a symbol with no fixture of the chosen type. It scans every registry
// row for the symbol and collects the distinct load types by radio label, using the raw text for a
// type outside the known list.
std::string EntryFormModel::missingFixtureText(const std::string& lookupType) const {
    const Table& reg = ws_.registryTable;
    // The load types the symbol is registered with, by the labels of their radios.
    std::vector<std::string> types;
    for (int r = 1; r < reg.rowCount(); ++r) {
        if (reg.cell(reg::symbol, r) != symbol) continue;
        const std::string& type = reg.cell(reg::load_type, r);
        const auto known = std::find(kRegistryLoadTypes.begin(), kRegistryLoadTypes.end(), type);
        std::string label =
            known == kRegistryLoadTypes.end()
                ? shownText(type)
                : std::string(kLoadTypeRadioLabels[std::size_t(known - kRegistryLoadTypes.begin())]);
        if (std::find(types.begin(), types.end(), label) == types.end()) types.push_back(std::move(label));
    }
    const std::string named = "記号「" + shownText(symbol) + "」は";
    // With no row for the symbol at all, the message only says that it is not registered.
    if (types.empty()) return named + "器具登録にありません。";
    const std::string chosen =
        phase == UVW && loadType != kPowerRadio ? "UVW相（" + lookupType + "）" : loadTypeLabel(loadType);
    std::string offered;
    for (const auto& type : types) offered += (offered.empty() ? "" : "・") + type;
    return named + chosen + "の器具にありません。" + offered + " で登録できます。";
}

bool EntryFormModel::otherEntryHasAnotherTr(int row) const {
    const Table& t = ws_.takeoff;
    // Compares interned ids rather than texts. A panel name the pool has never seen cannot be in
    // any cell, so the result is false at once.
    const CellId name = StringPool::instance().find(panel);
    const CellId trId = StringPool::instance().find(tr);
    if (name == StringPool::kNone) return false;
    // Only used rows are checked, and the given row is skipped. A new entry's row lies past
    // takeoffCount while this runs, so it is never counted.
    for (int r = 1; r <= ws_.takeoffCount; ++r)
        if (r != row && t.id(pk::panel_name, r) == name && t.id(pk::tr_type, r) != trId) return true;
    return false;
}

bool EntryFormModel::registerEntry() {
    Table& t = ws_.takeoff;
    const Table& reg = ws_.registryTable;

    // Reset at the start, so a refused registration also hides the phase marker and unlocks the
    // phase.
    phaseMarkerVisible = false;
    phaseLocked = 0;
    // A refused registration beeps, marks the field and says in words what is missing.
    const auto refuse = [this](Field field, std::string text) {
        ws_.ui->beep();
        marker = field;
        notice = std::move(text);
        return false;
    };
    // The checks run in form order (symbol, circuit number, quantity), and only the first missing
    // field is marked.
    if (isEmptyCell(symbol)) return refuse(Field::Symbol, "記号を入力してください。");
    if (isEmptyCell(circuitNo)) {
        keypadTarget = TCircuit;
        return refuse(Field::CircuitNo, "回路番号を入力してください。");
    }
    // Set before the quantity check, so a refusal leaves the keypad on the quantity. A successful
    // registration sets it back to TCircuit.
    keypadTarget = TQuantity;
    if (isEmptyCell(quantity)) return refuse(Field::Quantity, "数量を入力してください。");
    notice.clear();
    // Everything that can fail is checked before the first cell is written.
    const auto q = parseFloat(quantity);
    // Text that does not parse throws ConversionError instead of refusing. A row number below 1
    // throws as well, since row 0 is the header.
    if (!q) throw ConversionError("数量「" + shownText(quantity) + "」は数値ではありません。");
    const auto n = parseInt(rowText);
    if (!n || *n < 1) throw ConversionError("行番号「" + shownText(rowText) + "」は数値ではありません。");
    const int N = int(*n);

    const std::string lookupType = lookupLoadType();
    std::vector<std::pair<int, RegistryNumbers>> matches;
    // Every registry number of every match is parsed here. One bad number aborts the registration
    // before any take-off cell is written.
    for (int r = 1; r < reg.rowCount(); ++r) {
        if (reg.cell(reg::symbol, r) != symbol || reg.cell(reg::load_type, r) != lookupType) continue;
        matches.push_back({r,
                           {registryNumber(reg, reg::list_price, r, "単価(定価)"),
                            registryNumber(reg, reg::capacity_w, r, "容量(W)"),
                            registryNumber(reg, reg::power_factor, r, "力率"),
                            registryNumber(reg, reg::compression_rate, r, "圧縮率")}});
    }
    // An entry without its fixture would have no name, price or capacity.
    if (matches.empty()) return refuse(Field::Symbol, missingFixtureText(lookupType));

    if (t.rowCount() > 8) t.setRowCount(t.rowCount() + 1);
    t.setCell(pk::no, N, rowText);
    // An edit keeps the entry number, and with it the entry's place in input order; a new
    // entry comes after every other.
    if (openedForNew == 1)
        t.setCell(pk::entry_no, N,
                  std::to_string(std::max<long long>(N, highestEntryNumber(t, ws_.takeoffCount) + 1)));
    else if (t.emptyAt(pk::entry_no, N))
        t.setCell(pk::entry_no, N, rowText);
    t.setCell(pk::circuit_no, N, circuitNo);
    t.setCell(pk::order_date, N, orderDate);
    t.setCell(pk::delivery_date, N, deliveryDate);
    t.setCell(pk::remote_name, N, remoteName);
    t.setCell(pk::remarks, N, remarks);
    ws_.look(t).currentRow = N;

    // Each field's text is added to its shared pick list before it is written, so the form offers
    // it next time.
    growList(ws_.divisionList, division);
    t.setCell(pk::division, N, division);
    growList(ws_.placeList, place);
    t.setCell(pk::place, N, place);
    growList(ws_.trList, tr);
    t.setCell(pk::tr_type, N, tr);
    ws_.presetTr = tr;
    // growList() has just appended a non-empty tr, so its position is found. An empty tr is never
    // in the list, and the ordinal falls back to the list's size.
    ws_.presetTrOrdinal = std::to_string(listPosition(ws_.trList, tr).value_or(int(ws_.trList.size())));
    growList(ws_.panelList, panel);
    t.setCell(pk::panel_name, N, panel);

    t.setCell(pk::circuit_type, N, kCircuitTypes[phase]);
    // A three-phase entry is power equipment whatever load type is checked, and so is the
    // "動力" radio on a single-phase circuit.
    t.setCell(
        pk::load_type, N,
        phase == UVW || loadType == kPowerRadio ? std::string(kPowerEquipment) : loadTypeText(loadType));
    t.setCell(pk::voltage, N, kVoltages[voltage]);
    t.setCell(pk::symbol, N, symbol);
    t.setCell(pk::quantity, N, quantity);

    double p = 0, w = 0, f = 0, c = 0;
    bool vaUnknown = false;
    // Each match overwrites the same cells, so the texts of the last match stay. A number carries
    // over through value_or when a later match leaves that cell empty: capacity 40 followed by an
    // empty cell keeps 40.
    for (const auto& [r, nums] : matches) {
        t.setCell(pk::fixture_name, N, reg.cell(reg::fixture_name, r));
        t.setCell(pk::model_no, N, reg.cell(reg::model_no, r));
        t.setCell(pk::maker, N, reg.cell(reg::maker, r));
        t.setCell(pk::unit_price, N, reg.cell(reg::list_price, r));
        t.setCell(pk::capacity_w, N, reg.cell(reg::capacity_w, r));
        t.setCell(pk::power_factor, N, reg.cell(reg::power_factor, r));
        t.setCell(pk::compression_rate, N, reg.cell(reg::compression_rate, r));
        p = nums.p.value_or(p);
        w = nums.w.value_or(w);
        f = nums.f.value_or(f);
        c = nums.c.value_or(c);
        // Compressed unit price = list price × compression rate / 100. A price of 10000 at rate 35
        // gives 3500, and with quantity 2 the amount is 7000.
        const double u = p * c / 100;
        t.setCell(pk::compressed_price, N, formatGeneral(u));
        t.setCell(pk::compressed_amount, N, formatGeneral(u * *q));
        const auto va = totalVaText(*q, w, f);
        // Only the last match decides whether the message below is shown.
        vaUnknown = !va;
        t.setCell(pk::total_va, N, va ? *va : std::string(kUnknownVa));
        t.setCell(pk::registry_no, N, reg.cell(reg::reg_no, r));
    }
    // The step is named, for example, "8行目の新規登録" or "8行目の変更". markChanged() keeps only the first
    // name given since the history last took one.
    ws_.doc.markChanged(std::to_string(N) + (openedForNew == 1 ? "行目の新規登録" : "行目の変更"));
    if (vaUnknown)
        ws_.ui->message("記号「" + shownText(symbol) +
                        "」の力率が0または未登録のため、合計容量(VA)を計算できません。" + "合計容量は「" +
                        std::string(kUnknownVa) + "」と記入しました。");

    // Only the number-entry state and the quantity are cleared. The other fields stay for the next
    // entry.
    ten1 = 0;
    ten2 = 0;
    quantity.clear();
    keypadTarget = TCircuit;

    // Asks only when the TR differs from the one at activation and another used row of the same
    // panel has a different TR.
    if (trAtActivate != tr && otherEntryHasAnotherTr(N) &&
        ws_.ui->confirm("同一盤名称のトランス種別を全て変更しますか？"))
        mainwindow::propagateTr(ws_);
    // Incremented last, so the TR check above still runs with the count before the new row.
    if (openedForNew == 1) ++ws_.takeoffCount;
    openedForNew = 0;
    return true;
}

// Without this, a later registration could still count the entry as new and raise takeoffCount.
void EntryFormModel::cancel() { openedForNew = 0; }

void EntryFormModel::FormClose() {
    openedRow = 0;
    circuitPanelName.clear();
    circuitNumberText.clear();
    calendarVisible = false;
}

// ---- Radios ----

void EntryFormModel::checkPhase(int p) {
    // UVW forces V200. The change goes through checkVoltage(), so the usual voltage rules apply.
    if (p < RS || p > UVW || phase == p) return;
    phase = p;
    if (p == UVW) checkVoltage(V200);
}

void EntryFormModel::checkVoltage(int v) {
    // V440 forces UVW. That call to checkPhase() sets V200, so V440 is written again afterwards.
    // The recursion stops because checkVoltage(V200) does not touch the phase.
    if (v < V100 || v > V440 || voltage == v) return;
    voltage = v;
    if (v == V440) {
        phaseMarkerVisible = true;
        phaseMarkerAt = UVW;
        checkPhase(UVW);
        voltage = V440;
    }
}

void EntryFormModel::checkLoadType(int t) {
    // Like the other radios, one that is checked already does nothing when clicked again:
    // the symbol picked for the entry stays.
    if (t < 0 || t > kPowerRadio || loadType == t) return;
    // filterSymbols() also puts pendingSymbol back into `symbol`, so a change of load type
    // replaces the typed symbol.
    loadType = t;
    filterSymbols();
}

void EntryFormModel::phaseMouseDown(int p) {
    // Moves only the marker. The checked phase stays as it was.
    if (p >= RS && p <= UVW) phaseMarkerAt = p;
}

// ---- Keypad ----

void EntryFormModel::digit(char d) {
    // Characters other than digits are ignored. Example: "1","4" gives RS then ST. "2","4" gives
    // ST, then RT, locked, because "2" is seen only when the second digit is typed.
    if (d < '0' || d > '9') return;
    switch (keypadTarget) {
        case TCircuit:
            // A leading "0" becomes "0." before another digit, so typing 0 then 5 gives "0.5". A
            // second 0 is ignored.
            if (circuitNo == "0") {
                if (d == '0') return;
                circuitNo = "0.";
            }
            // On a single-phase three-wire panel the phase follows the digits typed: "2" first
            // fixes R-T, otherwise the last digit picks R-S (odd) or S-T (even). A three-phase
            // circuit's number says nothing about a phase: UVW stays, however it was chosen.
            if (phase != UVW) {
                if (circuitNo == "2") {
                    checkPhase(RT);
                    phaseMarkerVisible = true;
                    phaseMarkerAt = RT;
                    phaseLocked = 1;
                }
                if (phaseLocked == 0) {
                    checkPhase((d - '0') % 2 ? RS : ST);
                    phaseMarkerVisible = true;
                    phaseMarkerAt = phase;
                }
            }
            circuitNo += d;
            marker = focus = Field::CircuitNo;
            break;
        case TQuantity:
            // Typing 0 then 5 into the quantity gives "0.5". Unlike the circuit number, a second 0
            // is kept as "0.0".
            if (quantity == "0") quantity = "0.";
            quantity += d;
            marker = focus = Field::Quantity;
            break;
        case TRemote:
            // In the remote name a lone "0" is dropped, so typing 0 then 3 gives "3".
            if (remoteName == "0") remoteName.clear();
            remoteName += d;
            focus = Field::Remote;
            break;
        default:
            break;
    }
}

void EntryFormModel::typePoint() {
    // Adds at most one point per number, tracked by ten1 and ten2. An empty number becomes "0.".
    if (keypadTarget == TCircuit && ten1 == 0) {
        circuitNo = circuitNo.empty() ? "0." : circuitNo + ".";
        ten1 = 1;
    } else if (keypadTarget == TQuantity && ten2 == 0) {
        quantity = quantity.empty() ? "0." : quantity + ".";
        ten2 = 1;
    }
}

// Clears the keypad's target field. Clearing the circuit number also unlocks the phase and hides
// its marker.
void EntryFormModel::clearNumber() {
    switch (keypadTarget) {
        case TCircuit:
            circuitNo.clear();
            ten1 = 0;
            phaseMarkerVisible = false;
            phaseLocked = 0;
            break;
        case TQuantity:
            quantity.clear();
            ten2 = 0;
            break;
        case TPlace:
            place.clear();
            break;
        case TSymbol:
            symbol.clear();
            break;
        case TPanel:
            panel.clear();
            break;
        case TRemote:
            remoteName.clear();
            break;
        default:
            break;
    }
}

// ---- Field events ----

void EntryFormModel::enter(Field f) {
    // Entering the panel field presets the TR from the first take-off row with that panel name.
    switch (f) {
        case Field::Division:
        case Field::Symbol:
        case Field::Tr:
            marker = f;
            break;
        case Field::Place:
            marker = f;
            keypadTarget = TPlace;
            break;
        case Field::Panel:
            marker = f;
            presetTrFromPanel();
            break;
        default:
            break;
    }
}

// Clicking the circuit-name field also clears the circuit number and points the keypad at it.
void EntryFormModel::click(Field f) {
    switch (f) {
        case Field::CircuitNo:
        case Field::CircuitName:
            marker = Field::CircuitNo;
            keypadTarget = TCircuit;
            circuitNo.clear();
            ten1 = 0;
            break;
        case Field::Quantity:
            marker = f;
            keypadTarget = TQuantity;
            break;
        case Field::Remote:
            marker = f;
            keypadTarget = TRemote;
            break;
        case Field::OrderDate:
            dateClicked(DateTarget::Order);
            break;
        case Field::DeliveryDate:
            dateClicked(DateTarget::Delivery);
            break;
        default:
            break;
    }
}

// Clears the field's text through fieldText(). The circuit number and the quantity also reset
// their decimal-point flags.
void EntryFormModel::doubleClick(Field f) {
    switch (f) {
        case Field::Division:
        case Field::Symbol:
        case Field::Panel:
        case Field::Tr:
            marker = focus = f;
            fieldText(f).clear();
            break;
        case Field::Place:
            marker = focus = f;
            keypadTarget = TPlace;
            place.clear();
            break;
        case Field::CircuitNo:
            circuitNo.clear();
            ten1 = 0;
            break;
        case Field::Quantity:
            quantity.clear();
            ten2 = 0;
            break;
        case Field::Remote:
        case Field::Remarks:
        case Field::CircuitName:
            fieldText(f).clear();
            break;
        default:
            break;
    }
}

void EntryFormModel::panelPicked() {
    marker = Field::Panel;
    // A panel named "動力盤" forces UVW, and with it V200, through checkPhase().
    if (panel == "動力盤") {
        checkPhase(UVW);
        phaseMarkerVisible = true;
        phaseMarkerAt = UVW;
    }
    presetTrFromPanel();
}

void EntryFormModel::filterSymbols() {
    // Only the used registry rows 1..registryCount are read. A symbol registered twice with the
    // same type appears twice.
    ws_.symbolList.clear();
    const std::string t = loadTypeText(loadType);
    const Table& reg = ws_.registryTable;
    for (int r = 1; r <= ws_.registryCount; ++r)
        if (reg.cell(reg::load_type, r) == t) ws_.symbolList.push_back(reg.cell(reg::symbol, r));
    // `symbol` is always reset to pendingSymbol, which is "" for a new entry.
    symbol = pendingSymbol;
}

void EntryFormModel::presetTrFromPanel() {
    // An empty panel name names no panel; it would match the first spare row.
    if (isEmptyCell(panel)) return;
    // Takes the first row with the panel, spare rows included. An empty TR-number cell gives the
    // first list item. A number outside the list gives an empty TR, and the search stops there.
    const Table& t = ws_.takeoff;
    for (int r = 1; r < t.rowCount(); ++r) {
        if (t.cell(pk::panel_name, r) != panel) continue;
        const long long n = t.emptyAt(pk::tr_no, r) ? 0 : cellInt(t, pk::tr_no, r);
        tr = n >= 0 && n < (long long)ws_.trList.size() ? ws_.trList[std::size_t(n)] : std::string();
        return;
    }
}

// ---- Dates ----

void EntryFormModel::setCalendarDate(year_month_day d) {
    // Writes the date into whichever date field the calendar serves, so moving by a month also
    // changes that field.
    calendarDate = d;
    const std::string text = dateText(d);
    (dateTarget == DateTarget::Order ? orderDate : deliveryDate) = text;
    calendarCaption = text;
}

// Must set dateTarget before setCalendarDate(), because that call writes into the field dateTarget
// chooses.
void EntryFormModel::openCalendar(DateTarget target) {
    marker = target == DateTarget::Order ? Field::OrderDate : Field::DeliveryDate;
    calendarVisible = true;
    dateTarget = target;
    // The calendar moves away and back to today, so the field gets today's date even when
    // the calendar already showed it.
    setCalendarDate(today());
}

void EntryFormModel::dateClicked(DateTarget target) { openCalendar(target); }

void EntryFormModel::pickToday() { setCalendarDate(today()); }
void EntryFormModel::previousMonth() { setCalendarDate(addMonths(calendarDate, -1)); }
void EntryFormModel::nextMonth() { setCalendarDate(addMonths(calendarDate, 1)); }

// Empties the field the calendar serves and closes the calendar.
void EntryFormModel::clearCalendarDate() {
    (dateTarget == DateTarget::Order ? orderDate : deliveryDate).clear();
    calendarVisible = false;
}

// A picked day is written like any other calendar move, and then the calendar closes.
void EntryFormModel::dayClicked(year_month_day d) {
    setCalendarDate(d);
    calendarVisible = false;
}

// Clearing a date field leaves the calendar as it is.
void EntryFormModel::clearOrderDate() {
    orderDate.clear();
    marker = Field::OrderDate;
}

void EntryFormModel::clearDeliveryDate() {
    deliveryDate.clear();
    marker = Field::DeliveryDate;
}

// ---- Remote-control name ----

void EntryFormModel::clearRemoteName() {
    // Moves the marker to the remote field as well as clearing it.
    remoteName.clear();
    marker = Field::Remote;
}

void EntryFormModel::appendRemoteR() {
    // A lone space is a placeholder for an empty name, so "R" replaces it instead of following it.
    if (remoteName == " ") remoteName.clear();
    remoteName += "R";
    focus = Field::Remote;
}

void EntryFormModel::appendRemoteComma() {
    if (remoteName == " ") remoteName.clear();
    remoteName += ",";
    focus = Field::Remote;
}

// ---- Circuit-name panel ----

void EntryFormModel::registerCircuitName() {
    // Every used row with the same panel name and circuit number gets the name and the "*" mark.
    // An empty name clears only the mark and leaves the old circuit-name text. With no matching
    // row nothing is marked as changed.
    Table& t = ws_.takeoff;
    const bool named = !isEmptyCell(circuitNameText);
    for (int r = 1; r <= ws_.takeoffCount; ++r) {
        if (t.cell(pk::panel_name, r) != circuitPanelName || t.cell(pk::circuit_no, r) != circuitNumberText)
            continue;
        if (named) {
            t.setCell(pk::mark, r, "*");
            t.setCell(pk::circuit_name, r, circuitNameText);
        } else {
            t.setCell(pk::mark, r, "");
        }
        ws_.doc.markChanged("回路名の記入");
    }
}

}  // namespace vantrel::entry
