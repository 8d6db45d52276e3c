#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace vantrel {
class MainState;
namespace entry {

// Fields of the load input form. The field marker stands beside one of them, and the form
// gives one of them the focus.
enum class Field {
    None,
    Division,
    Place,
    Symbol,
    Panel,
    CircuitNo,
    Quantity,
    Tr,
    OrderDate,
    DeliveryDate,
    Remote,
    Remarks,
    CircuitName
};

// Radios of the phase group, in their order on the form.
enum Phase : int { RS = 0, ST, RT, UVW };
// Radios of the voltage group, in their order on the form.
enum Voltage : int { V100 = 0, V200, V440 };
// The load-type radios are 0..6 in the order of
// kRegistryLoadTypes ("照明" .. "動力").
inline constexpr int kPowerRadio = 6;

// The date field the calendar fills (the calendar's target).
enum class DateTarget : int { Order = 0, Delivery = 1 };

// Keypad targets (the form's keypadTarget).
enum Target : int { TCircuit = 1, TQuantity = 2, TPlace = 3, TSymbol = 4, TPanel = 5, TRemote = 7 };

// The load input form (EntryForm) without widgets: every field and its state, kept between
// openings. The dialog shows it and forwards clicks and keys to it.
class EntryFormModel {
public:
    // Created in window order at start-up; sets the pick lists the form starts with.
    explicit EntryFormModel(MainState& ws);

    // Field texts.
    std::string division, place, symbol, panel, circuitNo, quantity, tr, orderDate, deliveryDate, remoteName,
        remarks;
    std::string rowText;  // "No.": the row the form writes
    int phase = RS;
    int voltage = V100;
    int loadType = 0;

    Target keypadTarget = TCircuit;  // keypad target
    int openedForNew = 0;            // 1 while open for a new entry
    std::string pendingSymbol;       // pending symbol for the symbol filter
    int ten1 = 0, ten2 = 0;          // a decimal point was typed into the circuit number / quantity
    std::string trAtActivate;        // `tr`: the TR text when the form became active
    int phaseLocked = 0;             // phase lock: the phase was fixed by the circuit number
    bool phaseMarkerVisible = false;
    int phaseMarkerAt = RS;           // the phase radio the phase marker stands under
    Field marker = Field::CircuitNo;  // the yellow field marker
    std::string notice;               // why the last registration was refused, in words
    Field focus = Field::None;        // the field the dialog should focus

    // Calendar panel.
    bool calendarVisible = false;
    DateTarget dateTarget = DateTarget::Order;  // the calendar's target
    std::chrono::year_month_day calendarDate;
    std::string calendarCaption;
    // Today's date; replaceable so that tests are deterministic.
    std::function<std::chrono::year_month_day()> today;

    // Circuit-name panel.
    bool circuitPanelVisible = false;
    std::string circuitPanelName, circuitNumberText, circuitNameText;
    // Pickup row the open-row step prepared the form for, 0 when it was opened from the panel
    // circuit check; the circuit-name panel then names that entry's circuit.
    int openedRow = 0;

    // Opening for ws.chosenRow[2] (steps 2 to 7 of the open-row step, after the switch to input
    // order). Returns false when the form is not to be shown.
    bool prepareOpen();
    // Every time the form becomes active.
    void FormActivate();
    // "登録": validates and writes the row. Returns true when the entry was registered and
    // the form is to close; false after a beep, with the reason in `notice`: a field missing,
    // or no registry fixture of the symbol and the load type (the entry would have no name,
    // price or capacity). Throws ConversionError, naming the field, before anything is
    // written when the quantity or a matching registry number does not convert.
    bool registerEntry();
    // "キャンセル"; the form then closes.
    void cancel();
    // Any close: empties the circuit-name labels and hides the calendar.
    void FormClose();

    // Radios, as clicked or checked from code.
    void checkPhase(int p);
    void checkVoltage(int v);
    void checkLoadType(int t);
    // The mouse went down on a phase radio.
    void phaseMouseDown(int p);

    // Keypad.
    void digit(char d);
    void typePoint();    // "."
    void clearNumber();  // "C"

    // Field events.
    void enter(Field f);
    void click(Field f);
    void doubleClick(Field f);
    void panelPicked();  // a panel name picked from its list

    // The symbol filter and the panel-to-transformer preset.
    void filterSymbols();
    void presetTrFromPanel();

    // Dates.
    void dateClicked(DateTarget target);  // a click on the order or the delivery date field
    void setCalendarDate(std::chrono::year_month_day d);
    void pickToday();          // "今日"
    void previousMonth();      // "<"
    void nextMonth();          // ">"
    void clearCalendarDate();  // "CLEAR"
    void dayClicked(std::chrono::year_month_day d);
    void clearOrderDate();     // "C" beside the order date
    void clearDeliveryDate();  // "C" beside the delivery date

    // Remote-control name buttons.
    void clearRemoteName();    // "C"
    void appendRemoteR();      // "R"
    void appendRemoteComma();  // ","

    // Circuit-name panel "登　録": names the circuit; the form then closes.
    void registerCircuitName();

    // The registry load type a pickup entry is looked up with: a three-phase entry and the
    // "動力" radio pair with the registry's "動力".
    std::string lookupLoadType() const;
    // The pickup load-type text of a load-type radio (the "動力" radio: "動力").
    static std::string loadTypeText(int t);
    // The label of a load-type radio ("ｺﾝｾﾝﾄ" for "ｺﾝｾﾝﾄ(FCU,OA以外)").
    static std::string loadTypeLabel(int t);
    // Date text in the short date form yyyy/MM/dd.
    static std::string dateText(std::chrono::year_month_day d);

private:
    std::string& fieldText(Field f);
    // Whether an entry of the panel other than `row` has another TR than the TR field: the
    // TR propagation would change it. (Its TR ordinal follows its TR in the number refresh.)
    bool otherEntryHasAnotherTr(int row) const;
    // Why the symbol cannot be registered with `lookupType`, naming the load types it has.
    std::string missingFixtureText(const std::string& lookupType) const;
    void openCalendar(DateTarget target);

    MainState& ws_;
};

}  // namespace entry
}  // namespace vantrel
