#include "LowerCase.h"

#include <gtest/gtest.h>

namespace bramtolix {
namespace {

// Each case stands at an edge of the table's search: the ASCII fast path,
// the first and last rows, the gaps between rows, both halves of an
// alternating row, deltas of either sign and beyond 16 bits, and code points
// past U+10FFFF. On a system without ICU these are what holds the table.
TEST(LowerCase, MapsEachKindOfRow) {
    const struct {
        char32_t codePoint;
        char32_t lower;
    } cases[] = {
        {U'A', U'a'},
        {U'Z', U'z'},
        {U'@', U'@'},
        {U'[', U'['},
        {U'a', U'a'},
        {0x00C0, 0x00E0},      // À, the first row past ASCII
        {0x00D7, 0x00D7},      // ×, between two rows
        {0x00DE, 0x00FE},      // Þ, the last of its row
        {0x0100, 0x0101},      // Ā, an alternating row
        {0x0101, 0x0101},      // ā, the unchanged half of that row
        {0x012E, 0x012F},      // Į, the last of that row
        {0x0130, U'i'},        // İ, a negative delta
        {0x0131, 0x0131},      // ı
        {0x212A, U'k'},        // KELVIN SIGN
        {0x2126, 0x03C9},      // OHM SIGN
        {0x13A0, 0xAB70},      // Cherokee, a delta beyond 16 bits
        {0x4E2D, 0x4E2D},      // 中
        {0xD800, 0xD800},      // a surrogate
        {0x10400, 0x10428},    // Deseret, beyond U+FFFF
        {0x1E921, 0x1E943},    // Adlam, the end of the last row
        {0x1E922, 0x1E922},    // past the last row
        {0x10FFFF, 0x10FFFF},  // the last code point
        {0x110000, 0x110000},  // no code point
        {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimpleLowerCase(c.codePoint), c.lower)
            << std::hex << "U+" << static_cast<unsigned>(c.codePoint);
    }
}

}  // namespace
}  // namespace bramtolix
