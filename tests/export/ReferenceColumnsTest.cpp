// Every route of the text columns against the reference (tools/reference),
// which works each column out step by step with ICU and its own copy of the
// rules: seeded fields made of what the rules care about.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnRoutes.h"
#include "IconColumn.h"
#include "NameColumn.h"
#include "ReferenceText.h"
#include "Utf.h"

namespace bramtolix {
namespace {

// A fixed sequence, the same on every run.
class Seeded {
  public:
    explicit Seeded(uint64_t seed) : state_(seed) {}
    size_t Below(size_t bound) {
        state_ = state_ * 6364136223846793005 + 1442695040888963407;
        return static_cast<size_t>((state_ >> 33) % bound);
    }

  private:
    uint64_t state_;
};

// Names: the colour code's start, the units escaped, the separators, padding
// and other controls, letters and digits for colours, halves of surrogate
// pairs (high, low, a whole pair), CJK and Cyrillic, U+FFFD, a NUL now and
// then. Some fields are dense with "^", so that codes overlap and recur.
std::u16string NameField(Seeded& random) {
    static const std::u16string kUnits =
        u"^^^^&\"<>|\r\n \t\x01\x1f"
        u"abcfF0129#;!"
        u"\xD83D\xDE00\xD800\xDC00\xDBFF\xDFFF"
        u"\u4E2D\u9F8D\u0416\u00E9\uFFFD\u3000\x7F";
    const size_t length = random.Below(257);
    const size_t dense = random.Below(3) == 0 ? 4 : kUnits.size();  // only "^" when 4
    std::u16string field;
    for (size_t i = 0; i < length; ++i) {
        if (random.Below(64) == 0) {
            field += u'\0';
        } else if (random.Below(8) == 0) {
            field += u"\xD83D\xDE00";  // a whole pair
        } else {
            field += kUnits[random.Below(random.Below(2) == 0 ? dense : kUnits.size())];
        }
    }
    return field.substr(0, 256);
}

// Icons: path separators, the stand-ins' bytes and controls, letters of both
// cases, lead bytes of code page 936 and the bytes that follow them (0x40 to
// 0xFE, 0x5C and 0x7C among them), 0x80 and 0xFF, a zero byte now and then.
std::string IconField(Seeded& random) {
    static const std::string kBytes =
        "\\:|<>\"\t\r\n\x01 .AZaz09_\x7F"
        "\x80\x81\x95\xA1\xA3\xA7\xA8\xB0\xD6\xD0\xCE\xC4\xFE\xFF\x40\x5C\x7C\x7E";
    const size_t length = random.Below(129);
    std::string field;
    for (size_t i = 0; i < length; ++i) {
        field += random.Below(64) == 0 ? '\0' : kBytes[random.Below(kBytes.size())];
    }
    return field;
}

constexpr int kFields = 20000;

TEST(ReferenceColumns, EveryRouteWritesTheReferencesNameColumn) {
    test::OnEachColumnRoute([](const ColumnRoute& route) {
        NameColumn names(route);  // one object for all, as in an export
        Seeded random(1);
        for (int i = 0; i < kFields; ++i) {
            const std::u16string field = NameField(random);
            const std::u16string stored = field.substr(0, field.find(u'\0'));
            ASSERT_EQ(test::ColumnText(names, std::u16string_view(field)),
                      reference::Utf8(reference::NameColumn(stored)))
                << "field " << i << ": " << ToUtf8(stored);
        }
    });
}

TEST(ReferenceColumns, EveryRouteWritesTheReferencesIconColumn) {
    test::OnEachColumnRoute([](const ColumnRoute& route) {
        const IconColumn icons(route);
        Seeded random(2);
        for (int i = 0; i < kFields; ++i) {
            const std::string field = IconField(random);
            const std::string stored = field.substr(0, field.find('\0'));
            ASSERT_EQ(test::ColumnText(icons, std::string_view(field)),
                      reference::Utf8(reference::IconColumn(stored)))
                << "field " << i;
        }
    });
}

}  // namespace
}  // namespace bramtolix
