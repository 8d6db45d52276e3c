/*
 * Keeps the feeder design conditions in `ws.feeders` in step with the project document. Reading a
 * project and every edit write the conditions' JSON text into `ws.doc.attached`, so that this text
 * travels with the edit history. After an undo or redo, `followAttachedConditions` parses that
 * text back into the conditions. Edits all go through `change`, which marks the document changed
 * only when the conditions really differ. The tables are read once at start-up; a failure leaves
 * `tablesLoaded` false and keeps its message.
 */
#include "window/feederwork.h"

#include <filesystem>

#include "window/workspace.h"

namespace vantrel {

namespace {

// The edit works on a copy, so a throwing edit leaves both the conditions and the document
// untouched. An edit that leaves the copy equal to the current conditions returns before
// `markChanged`, so it records no history step.
template <class Edit>
void change(Workspace& ws, Edit&& edit) {
    FeederWork& f = ws.feeders;
    feeder::DesignConditions after = f.conditions;
    const std::string name = edit(after);  // throws with `after` dropped: nothing changed
    if (after == f.conditions) return;
    f.conditions = std::move(after);
    // The new text is stored before the change is marked, so the marked step carries the
    // conditions as they now are.
    ws.doc.attached = feeder::conditionsJson(f.conditions);
    ws.doc.markChanged(name);
}

}  // namespace

void readFeederTables(Workspace& ws) {
    FeederWork& f = ws.feeders;
    try {
        f.tables = feeder::loadFeederTables(ws.programFolder + feeder::kFeederTablesFile);
        f.tablesLoaded = true;
        f.tablesMessage.clear();
    } catch (const std::exception& e) {
        f.tablesLoaded = false;
        f.tablesMessage = std::string(e.what()) + "　幹線計算は使えません。";
        ws.ui->message(f.tablesMessage);
    }
}

void readFeederConditions(Workspace& ws, const std::string& projectPath) {
    FeederWork& f = ws.feeders;
    const std::string path = feeder::conditionsPath(projectPath);
    feeder::LoadedConditions loaded = feeder::readConditions(path);
    std::error_code ec;
    // With an error code, a failing status check gives false instead of throwing.
    f.fileExists = std::filesystem::is_regular_file(path, ec);
    f.conditions = std::move(loaded.conditions);
    // Read with the project: where the edit history starts.
    ws.doc.attached = feeder::conditionsJson(f.conditions);
    if (!loaded.message.empty()) ws.ui->message(loaded.message);
}

bool writeFeederConditions(Workspace& ws, const std::string& projectPath) {
    FeederWork& f = ws.feeders;
    const std::string path = feeder::conditionsPath(projectPath);
    std::error_code ec;
    // With no file on disk and default conditions, nothing is written and the call succeeds. The
    // disk is checked here, not `fileExists`.
    if (!std::filesystem::exists(path, ec) && f.conditions == feeder::DesignConditions{}) return true;
    try {
        feeder::writeConditions(path, f.conditions);
    } catch (const std::exception& e) {
        // The project file is already written; setting `modified` makes closing ask again.
        ws.doc.modified = true;
        ws.ui->message(
            std::string("プロジェクトは保存しましたが、幹線計算の設計条件を保存できませんでした。\n") +
            e.what());
        return false;
    }
    f.fileExists = true;
    return true;
}

void editPanelCondition(Workspace& ws, const std::string& tr, const std::string& panel,
                        feeder::PanelField field, const std::string& text) {
    change(ws, [&](feeder::DesignConditions& c) { return feeder::setPanelField(c, tr, panel, field, text); });
}

void editTransformerCondition(Workspace& ws, const std::string& tr, feeder::TransformerField field,
                              const std::string& text) {
    change(ws, [&](feeder::DesignConditions& c) { return feeder::setTransformerField(c, tr, field, text); });
}

void editDemandFactor(Workspace& ws, const std::string& loadType, const std::string& text) {
    change(ws, [&](feeder::DesignConditions& c) { return feeder::setDemandFactor(c, loadType, text); });
}

void followAttachedConditions(Workspace& ws) {
    FeederWork& f = ws.feeders;
    const std::string& text = ws.doc.attached;
    // When the text matches the current conditions, nothing is parsed and the current object is
    // kept.
    if (text == feeder::conditionsJson(f.conditions)) return;
    // The history holds only texts this program wrote.
    f.conditions = text.empty() ? feeder::DesignConditions{} : feeder::parseConditions(text);
}

}  // namespace vantrel
