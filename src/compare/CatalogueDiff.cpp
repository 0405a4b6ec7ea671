/*
 * Walks two ID-ordered tables together, like a merge. Each item becomes removed, added or a pair
 * whose name, icon and list are compared. Names of added and renamed items are checked for
 * font-tag faults, so a fault already present in the older table and left unchanged is not
 * reported.
 */
#include "CatalogueDiff.h"

#include "ColourTagCheck.h"

namespace bramtolix {

namespace {

void CheckColours(CatalogueDiff& diff, const CatalogueTable& newer, uint32_t index) {
    if (auto fault = ColourTagFault(newer.Name(newer[index])))
        diff.colours.push_back({index, std::move(*fault)});
}

void CompareItem(CatalogueDiff& diff, const CatalogueTable& older, const CatalogueTable& newer,
                 ItemPair pair) {
    const CatalogueItem& before = older[pair.older];
    const CatalogueItem& after = newer[pair.newer];
    if (older.Name(before) != newer.Name(after)) {
        diff.names.push_back(pair);
        CheckColours(diff, newer, pair.newer);
    }
    if (older.Icon(before) != newer.Icon(after)) diff.icons.push_back(pair);
    if (before.list != after.list) diff.lists.push_back(pair);
}

}  // namespace

CatalogueDiff CompareCatalogues(const CatalogueTable& older, const CatalogueTable& newer) {
    CatalogueDiff diff;
    uint32_t o = 0;
    uint32_t n = 0;
    while (o < older.Size() || n < newer.Size()) {
        // Sealed tables have strictly rising IDs. Once one side runs out, everything left on the
        // other goes to removed or added. Example: older IDs 1,3 and newer 2,3 give removed 0,
        // then added 0, then the pair {1,1}.
        if (n == newer.Size() || (o < older.Size() && older[o].id < newer[n].id)) {
            diff.removed.push_back(o++);
        } else if (o == older.Size() || newer[n].id < older[o].id) {
            CheckColours(diff, newer, n);
            diff.added.push_back(n++);
        } else {
            CompareItem(diff, older, newer, {o++, n++});
        }
    }
    return diff;
}

}  // namespace bramtolix
