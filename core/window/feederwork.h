#pragma once

#include <string>

#include "feeder/edit.h"

namespace vantrel {
class Workspace;

// The feeder calculation's part of the main window: its tables, the design conditions read and
// written with the project, and the conditions' edits as steps of the edit history.

// Start-up: reads the tables from the programs' folder. A failure is shown once; the
// calculation is off until the next start.
void readFeederTables(Workspace& ws);

// After a project was read: its conditions file, or the defaults. A damaged file is shown and
// the defaults are taken. The conditions' edit history starts again.
void readFeederConditions(Workspace& ws, const std::string& projectPath);

// After the project was written to `projectPath`: the conditions beside it, unless they are
// the defaults and no such file was read or written before (a user who never set a condition
// gets no file). A failure is shown and returns false; the project stays written but counts as
// changed, so that closing asks.
bool writeFeederConditions(Workspace& ws, const std::string& projectPath);

// One change of a condition as a cell of the view makes it (feeder/edit.h), marked as a change
// of the project named for the edit history. A refused text throws ConversionError and
// changes nothing; a text that changes nothing marks nothing.
void editPanelCondition(Workspace& ws, const std::string& tr, const std::string& panel,
                        feeder::PanelField field, const std::string& text);
void editTransformerCondition(Workspace& ws, const std::string& tr, feeder::TransformerField field,
                              const std::string& text);
void editDemandFactor(Workspace& ws, const std::string& loadType, const std::string& text);

// After an undo or a redo: the conditions as the edit history brought them back.
void followAttachedConditions(Workspace& ws);

}  // namespace vantrel
