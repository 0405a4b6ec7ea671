#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "LowerCase.h"

namespace bramtolix {
namespace {

std::string Mismatch(char32_t codePoint, char32_t ours, UChar32 icus) {
    char line[80];
    std::snprintf(line, sizeof line, "U+%04X: table U+%04X, ICU U+%04X\n",
                  static_cast<unsigned>(codePoint), static_cast<unsigned>(ours),
                  static_cast<unsigned>(icus));
    return line;
}

// The checked-in table against the ICU it was written from. After an ICU
// update with a newer Unicode version, `make lower-case-table` writes it anew.
TEST(LowerCaseIcu, EveryCodePointMapsAsIcuMapsIt) {
    constexpr int kShown = 8;
    int mismatches = 0;
    std::string shown;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const char32_t ours = SimpleLowerCase(codePoint);
        const UChar32 icus = u_tolower(static_cast<UChar32>(codePoint));
        if (ours == static_cast<char32_t>(icus)) continue;
        if (++mismatches <= kShown) shown += Mismatch(codePoint, ours, icus);
    }
    EXPECT_EQ(mismatches, 0) << "ICU " << U_ICU_VERSION << ", first mismatches:\n" << shown;
}

}  // namespace
}  // namespace bramtolix
