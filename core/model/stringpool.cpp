#include "model/stringpool.h"

namespace vantrel {

StringPool& StringPool::instance() {
    static StringPool pool;
    return pool;
}

StringPool::StringPool() {
    texts_.emplace_back("");
    texts_.emplace_back(" ");
    ids_.emplace(texts_[0], kEmpty);
    ids_.emplace(texts_[1], kSpace);
}

CellId StringPool::intern(std::string_view text) {
    if (text.empty()) return kEmpty;
    if (text.size() == 1 && text[0] == ' ') return kSpace;
    auto it = ids_.find(text);
    if (it != ids_.end()) return it->second;
    const auto id = static_cast<CellId>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    return id;
}

}  // namespace vantrel
