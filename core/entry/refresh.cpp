#include "entry/refresh.h"

#include <algorithm>
#include <unordered_map>

#include "entry/form4model.h"
#include "model/columns.h"
#include "window/workspace.h"

namespace vantrel {

std::optional<int> listPosition(const std::vector<std::string>& list, const std::string& text) {
    if (isEmptyCell(text)) return int(list.size());
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[std::size_t(i)] == text) return i;
    return std::nullopt;
}

const char* circuitNameSuffix(const std::string& loadType) {
    static const std::pair<const char*, const char*> suffixes[] = {
        {"照明", " 照明"},      {"ｺﾝｾﾝﾄ(FCU,OA以外)", " ｺﾝｾﾝﾄ"}, {"FCUｺﾝｾﾝﾄ", " FCU"},
        {"OA負荷", " OAｺﾝｾﾝﾄ"}, {"非常照明", " 非常灯"},         {"動力設備", " 動力"}};
    for (const auto& [type, suffix] : suffixes)
        if (loadType == type) return suffix;
    return "";
}

void Button32Click(Workspace& ws) {
    auto& items = ws.ComboBox2.items;
    for (int r = 1; r <= ws.st2_count; ++r) {
        const std::string& d = ws.StringGrid2.cell(pk::division, r);
        if (isEmptyCell(d) || std::find(items.begin(), items.end(), d) != items.end()) continue;
        items.push_back(d);
    }
}

void Button43Click(Workspace& ws) {
    Table& t = ws.StringGrid2;
    StringPool& pool = StringPool::instance();
    // Each list as a map from the pool id of an item to its position (the last occurrence),
    // and the position texts as ids, made once per list instead of a scan per row.
    struct Refresh {
        int target, source;
        std::unordered_map<CellId, int> position;
        std::vector<CellId> positionText;  // by position; kNone until needed
    };
    Refresh refresh[] = {{pk::place_no, pk::place, {}, {}},
                         {pk::tr_no, pk::tr_type, {}, {}},
                         {pk::panel_no, pk::panel_name, {}, {}}};
    const std::vector<std::string>* lists[] = {&ws.placeList, &ws.trList, &ws.panelList};
    for (int k = 0; k < 3; ++k) {
        const auto& list = *lists[k];
        refresh[k].position.reserve(list.size());
        for (int i = 0; i < int(list.size()); ++i) {
            const CellId id = pool.find(list[std::size_t(i)]);
            if (id != StringPool::kNone) refresh[k].position[id] = i;
        }
        refresh[k].positionText.assign(list.size() + 1, StringPool::kNone);
    }
    for (int r = 1; r <= ws.st2_count; ++r)
        for (auto& x : refresh) {
            int pos;
            if (t.emptyAt(x.source, r)) {
                pos = int(x.positionText.size()) - 1;  // one past the last item
            } else {
                const auto it = x.position.find(t.id(x.source, r));
                if (it == x.position.end()) continue;
                pos = it->second;
            }
            CellId& text = x.positionText[std::size_t(pos)];
            if (text == StringPool::kNone) text = intern(std::to_string(pos));
            if (t.id(x.target, r) == text) continue;
            t.setId(x.target, r, text);
            ws.doc.markChanged("番号の更新");
        }
}

void Button10Click(Workspace& ws) {
    Table& t = ws.StringGrid2;
    const std::string& panel = ws.form4->panel;
    for (int r = 1; r <= ws.st2_count; ++r) {
        if (t.cell(pk::panel_name, r) != panel) continue;
        t.setCell(pk::tr_type, r, ws.st402);
        t.setCell(pk::tr_no, r, ws.st401);
    }
    ws.doc.markChanged("TRの反映");
}

void Button27Click(Workspace& ws) {
    Table& t = ws.StringGrid2;
    const int n = ws.st2_count;
    auto marked = [&](int r) { return t.cell(pk::mark, r) == "*"; };
    auto name = [&](int r) -> const std::string& { return t.cell(pk::circuit_name, r); };
    std::vector<CellId> before(std::size_t(n) + 1);
    for (int r = 1; r <= n; ++r) before[std::size_t(r)] = t.id(pk::circuit_name, r);

    for (int r = 1; r <= n; ++r)
        if (!marked(r)) t.setCell(pk::circuit_name, r, "");
    for (int r = 1; r <= n; ++r)
        if (t.emptyAt(pk::circuit_name, r)) t.setId(pk::circuit_name, r, t.id(pk::place, r));

    // Only rows of the same key (panel name followed by circuit number, no separator) meet
    // in the passes below, so each key's rows are handled on their own, in table order.
    std::unordered_map<std::string, std::vector<int>> groups;
    std::vector<const std::vector<int>*> order;
    for (int r = 1; r <= n; ++r) {
        auto [it, added] = groups.try_emplace(t.cell(pk::panel_name, r) + t.cell(pk::circuit_no, r));
        it->second.push_back(r);
        if (added) order.push_back(&it->second);
    }
    for (const auto* rows : order) {
        const auto& g = *rows;
        // Same name later on the circuit: dropped.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            const CellId own = t.id(pk::circuit_name, g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j)
                if (t.id(pk::circuit_name, g[j]) == own) t.setCell(pk::circuit_name, g[j], "");
        }
        // The remaining names are joined onto the first unmarked row.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            std::string s = name(g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j) {
                if (!t.emptyAt(pk::circuit_name, g[j])) s += "・" + name(g[j]);
                t.setCell(pk::circuit_name, g[j], "");
            }
            t.setCell(pk::circuit_name, g[i], s);
        }
        // Every row takes the joined name, followed by its own load-type suffix.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (marked(g[i])) continue;
            const std::string s = name(g[i]);
            for (std::size_t j = i + 1; j < g.size(); ++j) t.setCell(pk::circuit_name, g[j], s);
            t.setCell(pk::circuit_name, g[i], s + circuitNameSuffix(t.cell(pk::load_type, g[i])));
        }
    }
    // Running the step over names it made before changes nothing and is no edit.
    for (int r = 1; r <= n; ++r)
        if (t.id(pk::circuit_name, r) != before[std::size_t(r)]) ws.doc.markChanged("回路名称の更新");
}

}  // namespace vantrel
