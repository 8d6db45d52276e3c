#include "window/feederwork.h"

#include <filesystem>

#include "window/workspace.h"

namespace vantrel {

namespace {

template <class Edit>
void change(Workspace& ws, Edit&& edit) {
    FeederWork& f = ws.feeders;
    feeder::DesignConditions after = f.conditions;
    std::string name = edit(after);  // throws with `after` dropped: nothing changed
    if (after == f.conditions) return;
    f.undo.push_back({std::move(name), f.conditions, after});
    f.redo.clear();
    f.conditions = std::move(after);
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
    f.fileExists = std::filesystem::is_regular_file(path, ec);
    f.conditions = std::move(loaded.conditions);
    f.saved = f.conditions;
    f.undo.clear();
    f.redo.clear();
    if (!loaded.message.empty()) ws.ui->message(loaded.message);
}

bool writeFeederConditions(Workspace& ws, const std::string& projectPath) {
    FeederWork& f = ws.feeders;
    const std::string path = feeder::conditionsPath(projectPath);
    std::error_code ec;
    const bool there = std::filesystem::exists(path, ec);
    if (!there && f.conditions == feeder::DesignConditions{}) {
        f.saved = f.conditions;
        return true;
    }
    try {
        feeder::writeConditions(path, f.conditions);
    } catch (const std::exception& e) {
        ws.ui->message(
            std::string("プロジェクトは保存しましたが、幹線計算の設計条件を保存できませんでした。\n") +
            e.what());
        return false;
    }
    f.saved = f.conditions;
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

bool undoFeederCondition(Workspace& ws) {
    FeederWork& f = ws.feeders;
    if (f.undo.empty()) return false;
    f.conditions = f.undo.back().before;
    f.redo.push_back(std::move(f.undo.back()));
    f.undo.pop_back();
    return true;
}

bool redoFeederCondition(Workspace& ws) {
    FeederWork& f = ws.feeders;
    if (f.redo.empty()) return false;
    f.conditions = f.redo.back().after;
    f.undo.push_back(std::move(f.redo.back()));
    f.redo.pop_back();
    return true;
}

std::string feederUndoCaption(const Workspace& ws) {
    const auto& s = ws.feeders.undo;
    return s.empty() ? "元に戻す" : "元に戻す: " + s.back().name;
}

std::string feederRedoCaption(const Workspace& ws) {
    const auto& s = ws.feeders.redo;
    return s.empty() ? "やり直し" : "やり直し: " + s.back().name;
}

bool feederConditionsModified(const Workspace& ws) { return ws.feeders.conditions != ws.feeders.saved; }

}  // namespace vantrel
