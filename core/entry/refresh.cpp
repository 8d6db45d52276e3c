#include "entry/refresh.h"

#include <algorithm>
#include <unordered_map>

#include "entry/entryformmodel.h"
#include "model/columns.h"
#include "state/mainstate.h"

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

void mainwindow::refillDivisionFilter(MainState& ws) {
    auto& items = ws.divisionFilter.items;
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        const std::string& d = ws.takeoff.cell(pk::division, r);
        if (isEmptyCell(d) || std::find(items.begin(), items.end(), d) != items.end()) continue;
        items.push_back(d);
    }
}

void mainwindow::refreshOrdinals(MainState& ws) {
    Table& t = ws.takeoff;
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
    for (int r = 1; r <= ws.takeoffCount; ++r)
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

void mainwindow::propagateTr(MainState& ws) {
    Table& t = ws.takeoff;
    const std::string& panel = ws.entryForm->panel;
    for (int r = 1; r <= ws.takeoffCount; ++r) {
        if (t.cell(pk::panel_name, r) != panel) continue;
        t.setCell(pk::tr_type, r, ws.presetTr);
        t.setCell(pk::tr_no, r, ws.presetTrOrdinal);
    }
    ws.doc.markChanged("TRの反映");
}

void mainwindow::nameCircuits(MainState& ws) {
    Table& t = ws.takeoff;
    const int n = ws.takeoffCount;
    StringPool& pool = StringPool::instance();
    // Texts compared and written by id: one id per text in the pool.
    const CellId star = pool.find("*");
    auto marked = [&](int r) { return star != StringPool::kNone && t.id(pk::mark, r) == star; };
    auto name = [&](int r) -> const std::string& { return t.cell(pk::circuit_name, r); };
    auto setName = [&](int r, CellId id) { t.setId(pk::circuit_name, r, id); };
    std::vector<CellId> before(std::size_t(n) + 1);
    for (int r = 1; r <= n; ++r) before[std::size_t(r)] = t.id(pk::circuit_name, r);

    for (int r = 1; r <= n; ++r) {
        if (!marked(r)) setName(r, StringPool::kEmpty);
        if (t.emptyAt(pk::circuit_name, r)) setName(r, t.id(pk::place, r));
    }

    // Only rows of one circuit (the same panel name and the same circuit number) meet in the
    // passes below, so each circuit's rows are handled on their own, in table order, circuits
    // in the order they first appear.
    std::unordered_map<std::uint64_t, int> groupOfPair;
    groupOfPair.reserve(std::size_t(n) / 2);
    std::vector<int> groupOf(std::size_t(n) + 1);
    std::vector<int> size;
    // The entries of a circuit mostly follow one another: the row before's pair is checked first.
    std::uint64_t lastPair = ~std::uint64_t(0);
    int lastGroup = 0;
    for (int r = 1; r <= n; ++r) {
        const std::uint64_t pair = std::uint64_t(t.id(pk::panel_name, r)) << 32 | t.id(pk::circuit_no, r);
        if (pair != lastPair) {
            auto [it, added] = groupOfPair.try_emplace(pair, int(size.size()));
            if (added) size.push_back(0);
            lastPair = pair;
            lastGroup = it->second;
        }
        groupOf[std::size_t(r)] = lastGroup;
        ++size[std::size_t(lastGroup)];
    }
    // The rows of every group, one after another.
    std::vector<int> start(size.size() + 1, 0);
    for (std::size_t k = 0; k < size.size(); ++k) start[k + 1] = start[k] + size[k];
    std::vector<int> rows(static_cast<std::size_t>(n));
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int r = 1; r <= n; ++r) rows[std::size_t(next[std::size_t(groupOf[std::size_t(r)])]++)] = r;
    }
    // The suffix of the last load type seen, as load types repeat.
    CellId lastType = StringPool::kNone;
    const char* lastSuffix = "";
    auto suffixOf = [&](int r) {
        const CellId type = t.id(pk::load_type, r);
        if (type != lastType) {
            lastType = type;
            lastSuffix = circuitNameSuffix(t.cell(pk::load_type, r));
        }
        return lastSuffix;
    };
    struct Named {
        CellId name;
        const char* suffix;
        CellId id;
    };
    std::vector<Named> named;
    for (std::size_t k = 0; k < size.size(); ++k) {
        const int* g = rows.data() + start[k];
        const std::size_t count = std::size_t(size[k]);
        // Same name later on the circuit: dropped.
        for (std::size_t i = 0; i < count; ++i) {
            if (marked(g[i])) continue;
            const CellId own = t.id(pk::circuit_name, g[i]);
            for (std::size_t j = i + 1; j < count; ++j)
                if (t.id(pk::circuit_name, g[j]) == own) setName(g[j], StringPool::kEmpty);
        }
        // The remaining names are joined onto the first unmarked row.
        for (std::size_t i = 0; i < count; ++i) {
            if (marked(g[i])) continue;
            std::size_t j = i + 1;
            while (j < count && t.emptyAt(pk::circuit_name, g[j])) ++j;
            if (j < count) {
                std::string s = name(g[i]);
                for (; j < count; ++j)
                    if (!t.emptyAt(pk::circuit_name, g[j])) s += "・" + name(g[j]);
                t.setCell(pk::circuit_name, g[i], s);
            }
            for (j = i + 1; j < count; ++j) setName(g[j], StringPool::kEmpty);
        }
        // Every row takes the joined name, followed by its own load-type suffix; the rows of a
        // circuit share a name, so each name and suffix is put together once.
        named.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (marked(g[i])) continue;
            const CellId joined = t.id(pk::circuit_name, g[i]);
            for (std::size_t j = i + 1; j < count; ++j) setName(g[j], joined);
            const char* suffix = suffixOf(g[i]);
            if (!*suffix) continue;
            auto done = std::find_if(named.begin(), named.end(),
                                     [&](const Named& x) { return x.name == joined && x.suffix == suffix; });
            if (done == named.end())
                done = named.insert(named.end(), {joined, suffix, intern(name(g[i]) + suffix)});
            setName(g[i], done->id);
        }
    }
    // Running the step over names it made before changes nothing and is no edit.
    for (int r = 1; r <= n; ++r)
        if (t.id(pk::circuit_name, r) != before[std::size_t(r)]) ws.doc.markChanged("回路名称の更新");
}

}  // namespace vantrel
