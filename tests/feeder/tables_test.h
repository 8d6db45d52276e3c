#pragma once

#include <string>

#include "feeder/tables.h"

namespace vantrel::feeder::testing {

// The tables as the repository holds them.
inline const FeederTables& repositoryTables() {
    static const FeederTables tables =
        loadFeederTables(std::string(VANTREL_SOURCE_DIR) + "/data/feedertables.json");
    return tables;
}

// The index of a size by its name.
inline std::size_t sizeIndex(CableKind kind, const std::string& name) {
    const auto& sizes = sizesOf(repositoryTables(), kind);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].name == name) return i;
    throw std::runtime_error("no size " + name);
}

}  // namespace vantrel::feeder::testing
