#pragma once

#include <string>

#include "feeder/edit.h"

namespace vantrel {
class Workspace;

// The feeder calculation's part of the main window: its tables, the design conditions read and
// written with the project, and the conditions' edits with their own undo and redo.

// Start-up: reads the tables from the programs' folder. A failure is shown once; the
// calculation is off until the next start.
void readFeederTables(Workspace& ws);

// After a project was read: its conditions file, or the defaults. A damaged file is shown and
// the defaults are taken. The conditions' edit history starts again.
void readFeederConditions(Workspace& ws, const std::string& projectPath);

// After the project was written to `projectPath`: the conditions beside it, unless they are
// the defaults and no such file was read or written before (a user who never set a condition
// gets no file). A failure is shown and returns false; the project stays saved.
bool writeFeederConditions(Workspace& ws, const std::string& projectPath);

// One change of a condition as a cell of the view makes it (feeder/edit.h). A refused text
// throws ConversionError and changes nothing; a text that changes nothing makes no step.
void editPanelCondition(Workspace& ws, const std::string& tr, const std::string& panel,
                        feeder::PanelField field, const std::string& text);
void editTransformerCondition(Workspace& ws, const std::string& tr, feeder::TransformerField field,
                              const std::string& text);
void editDemandFactor(Workspace& ws, const std::string& loadType, const std::string& text);

// Takes back the last change of the conditions / makes it again; false when there is none.
bool undoFeederCondition(Workspace& ws);
bool redoFeederCondition(Workspace& ws);
// "元に戻す: 盤「L-1」のこう長(m)"; without a step, the bare caption.
std::string feederUndoCaption(const Workspace& ws);
std::string feederRedoCaption(const Workspace& ws);

// The conditions differ from the ones last read or written.
bool feederConditionsModified(const Workspace& ws);

}  // namespace vantrel
