#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "model/stringpool.h"

namespace vantrel {

// A map from cell ids to values made once per id, with a small direct-mapped table in
// front: a take-off repeats the same few texts in a column, so most look-ups end there.
template <class V, std::size_t kFront = 256>
class IdMap {
public:
    template <class Make>
    const V& get(CellId id, Make make) {
        Slot& slot = front_[id & (kFront - 1)];
        if (slot.id != id) {
            auto [it, fresh] = all_.try_emplace(id);
            if (fresh) it->second = make(id);
            slot = {id, it->second};
        }
        return slot.value;
    }

private:
    struct Slot {
        CellId id = ~CellId(0);
        V value{};
    };
    std::vector<Slot> front_ = std::vector<Slot>(kFront);
    std::unordered_map<CellId, V> all_;
};

}  // namespace vantrel
