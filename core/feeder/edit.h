#pragma once

#include <string>

#include "feeder/conditions.h"

namespace vantrel::feeder {

// One change of the design conditions as a view cell makes it: the text typed, checked and
// applied, and the name of the change for the edit history ("L-1 のこう長"). An empty text
// unsets the field, so it takes its default (or what the TR's name states) again. A text that
// is no value of the field throws ConversionError with a Japanese message naming the field and
// the text, and leaves the conditions as they were.

enum class PanelField { Length, Cable, Laying, ConduitWires, RackFactor, Ambient, PermittedDrop };
enum class TransformerField { System, Kva, Volts };

std::string setPanelField(DesignConditions& c, const std::string& tr, const std::string& panel,
                          PanelField field, const std::string& text);
std::string setTransformerField(DesignConditions& c, const std::string& tr, TransformerField field,
                                const std::string& text);
std::string setDemandFactor(DesignConditions& c, const std::string& loadType, const std::string& text);

// The header texts of the fields, as the view and the messages name them.
const char* panelFieldText(PanelField field);
const char* transformerFieldText(TransformerField field);

}  // namespace vantrel::feeder
