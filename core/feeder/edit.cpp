/*
 * Applies one cell edit from the conditions view to DesignConditions. Each setter starts from a
 * copy of the stored panel or transformer entry (or the defaults), checks the typed text with
 * numberIn or an enum lookup, and only then stores the copy. refuse throws before that store, so a
 * refused text leaves the conditions untouched. An entry that ends up equal to all defaults is
 * erased, keeping the maps to overridden items only. The returned text names the change and uses
 * the raw names rather than shownText.
 */
#include "feeder/edit.h"

#include <cmath>

#include "model/errors.h"
#include "model/numbers.h"
#include "model/table.h"

namespace vantrel::feeder {

namespace {

// Builds the message from the field's name, the shown text and what the field expects, and throws
// ConversionError.
[[noreturn]] void refuse(const std::string& what, const std::string& text, const std::string& expected) {
    throw ConversionError(what + " に「" + shownText(text) + "」は入力できません（" + expected + "）");
}

// Gives the range's low and high through formatGeneral, joined by "～", followed by the unit.
std::string rangeText(Range r, const char* unit) {
    return formatGeneral(r.low) + "～" + formatGeneral(r.high) + unit + " の数値";
}

// A number of the field's range, or none for an empty text.
std::optional<double> numberIn(const std::string& what, const std::string& text, Range range,
                               const char* unit) {
    // An empty cell unsets the field. Text that does not parse, or parses outside the range, is
    // refused.
    if (isEmptyCell(text)) return std::nullopt;
    const auto v = parseFloat(text);
    if (!v || !range.contains(*v)) refuse(what, text, rangeText(range, unit));
    return v;
}

}  // namespace

const char* panelFieldText(PanelField field) {
    // Indexed by int(field) in PanelField's order; the same texts head the view's columns and
    // appear in messages.
    static constexpr const char* kTexts[] = {
        "こう長(m)", "ケーブル", "敷設", "配管内の本数・条数", "ラック低減率", "周囲温度(℃)", "許容降下(%)"};
    return kTexts[int(field)];
}

const char* transformerFieldText(TransformerField field) {
    static constexpr const char* kTexts[] = {"方式", "定格(kVA)", "三相の電圧(V)"};
    return kTexts[int(field)];
}

std::string setPanelField(DesignConditions& c, const std::string& tr, const std::string& panel,
                          PanelField field, const std::string& text) {
    const std::string what = "盤「" + shownText(panel) + "」の" + panelFieldText(field);
    // Checked on a copy: a refused text changes nothing.
    PanelConditions p;
    // Starts from the stored entry, or from the defaults when the panel has none.
    if (const auto it = c.panels.find({tr, panel}); it != c.panels.end()) p = it->second;
    switch (field) {
        case PanelField::Length:
            p.length = numberIn(what, text, kLengthRange, " m");
            break;
        case PanelField::Cable: {
            const auto kind = cableFromText(text);
            if (!kind) refuse(what, text, "CV, CVD, CVT, IV のどれか");
            p.cable = *kind;
            break;
        }
        case PanelField::Laying: {
            int found = -1;
            // Compared with layingText's display texts, which is what the view shows; the file's
            // ASCII keys play no part here.
            for (int i = 0; i < 3; ++i)
                if (text == layingText(Laying(i))) found = i;
            if (found < 0) refuse(what, text, "気中, 配管, ラック のどれか");
            p.laying = Laying(found);
            break;
        }
        case PanelField::ConduitWires: {
            const auto v = numberIn(what, text, kConduitWiresRange, "");
            // A non-whole count such as "2.5" is refused, "3" is stored as 3, and an empty text
            // unsets the count.
            if (v && *v != std::floor(*v)) refuse(what, text, "整数");
            p.conduitWires = v ? std::optional<int>(int(*v)) : std::nullopt;
            break;
        }
        case PanelField::RackFactor:
            p.rackFactor = numberIn(what, text, kRackFactorRange, "");
            break;
        case PanelField::Ambient:
            p.ambient = numberIn(what, text, kAmbientRange, "℃");
            break;
        case PanelField::PermittedDrop:
            p.permittedDrop = numberIn(what, text, kPermittedDropRange, "%");
            break;
    }
    // An entry equal to the defaults is dropped. Clearing a panel's only set length removes the
    // panel, and so does choosing CV with every other field unset, because CV is the default
    // cable.
    if (p == PanelConditions{})
        c.panels.erase({tr, panel});
    else
        c.panels[{tr, panel}] = p;
    return "盤「" + panel + "」の" + panelFieldText(field);
}

std::string setTransformerField(DesignConditions& c, const std::string& tr, TransformerField field,
                                const std::string& text) {
    const std::string what = "TR「" + shownText(tr) + "」の" + transformerFieldText(field);
    TransformerConditions t;
    if (const auto it = c.transformers.find(tr); it != c.transformers.end()) t = it->second;
    switch (field) {
        case TransformerField::System:
            // An empty text brings back the name-stated or evidence-based system; 1φ2W is refused
            // just as the parser refuses it.
            if (isEmptyCell(text)) {
                t.system.reset();
            } else {
                t.system = systemFromText(text);
                if (!t.system || *t.system == System::SinglePhase2W) refuse(what, text, "1φ3W か 3φ3W");
            }
            break;
        case TransformerField::Kva:
            t.kva = numberIn(what, text, kKvaRange, " kVA");
            break;
        case TransformerField::Volts:
            t.volts = numberIn(what, text, kVoltsRange, " V");
            break;
    }
    if (t == TransformerConditions{})
        c.transformers.erase(tr);
    else
        c.transformers[tr] = t;
    return "TR「" + tr + "」の" + transformerFieldText(field);
}

// An empty text erases the load type's entry so it falls back to 100 %. A typed "100" is stored
// explicitly even though it equals the default.
std::string setDemandFactor(DesignConditions& c, const std::string& loadType, const std::string& text) {
    const std::string what = "「" + shownText(loadType) + "」の需要率";
    const auto v = numberIn(what, text, kDemandFactorRange, "%");
    if (v)
        c.demandFactors[loadType] = *v;
    else
        c.demandFactors.erase(loadType);
    return "「" + loadType + "」の需要率";
}

}  // namespace vantrel::feeder
