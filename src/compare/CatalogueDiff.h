#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueTable.h"

namespace bramtolix {

// Where one item lies in the old and in the new table.
struct ItemPair {
    uint32_t older = 0;
    uint32_t newer = 0;
};

// A name of the new catalogue whose font tags are not well-formed.
struct ColourFault {
    uint32_t newer = 0;
    std::string fault;  // ColourTagFault's words
};

// What a new catalogue changes against an old one, item by item, each kind
// ordered by ID. An item whose name and icon both changed is in both kinds.
// Indexes are into the tables compared.
struct CatalogueDiff {
    std::vector<uint32_t> added;    // new items of IDs the old table lacks
    std::vector<uint32_t> removed;  // old items of IDs the new table lacks
    std::vector<ItemPair> names;
    std::vector<ItemPair> icons;
    std::vector<ItemPair> lists;
    // The added and renamed items whose new names have ill-formed font tags:
    // what the new file breaks, not what was broken before and stays so.
    std::vector<ColourFault> colours;

    bool Empty() const {
        return added.empty() && removed.empty() && names.empty() && icons.empty() &&
               lists.empty() && colours.empty();
    }
};

// Compares two sealed tables by ID, in one walk over both.
CatalogueDiff CompareCatalogues(const CatalogueTable& older, const CatalogueTable& newer);

}  // namespace bramtolix
