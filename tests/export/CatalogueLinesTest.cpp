#include "CatalogueLines.h"

#include <gtest/gtest.h>

#include <string>

#include "UnitRoutes.h"

namespace bramtolix {
namespace {

// A field's text ends at its first NUL, or runs to the field's end: a NUL at
// each place of fields over several blocks of every route, another after it,
// and none.
TEST(CatalogueLines, UpToNulEndsAtTheFirstNul) {
    test::OnEachUnitRoute([](UnitRoute) {
        for (size_t size = 0; size <= 130; ++size) {
            for (size_t nul = 0; nul <= size; ++nul) {  // at `size`: none
                std::u16string units(size, u'\u4E2D');
                std::string bytes(size, 'a');
                if (nul < size) {
                    units[nul] = u'\0';
                    bytes[nul] = '\0';
                    units.back() = u'\0';
                    bytes.back() = '\0';
                }
                ASSERT_EQ(UpToNul(std::u16string_view(units)).size(), nul) << "size " << size;
                ASSERT_EQ(UpToNul(std::string_view(bytes)).size(), nul) << "size " << size;
            }
        }
    });
}

}  // namespace
}  // namespace bramtolix
