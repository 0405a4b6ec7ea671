#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "CatalogueTable.h"

namespace bramtolix::test {

// A table's items as rows that compare and print: ID, name, icon, list.
using Row = std::tuple<uint32_t, std::string, std::string, uint32_t>;

inline std::vector<Row> Rows(const CatalogueTable& table) {
    std::vector<Row> rows;
    for (size_t i = 0; i < table.Size(); ++i) {
        const CatalogueItem& item = table[i];
        rows.emplace_back(item.id, table.Name(item), table.Icon(item), item.list);
    }
    return rows;
}

}  // namespace bramtolix::test
