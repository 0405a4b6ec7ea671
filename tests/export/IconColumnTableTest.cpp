#include "IconColumnTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CodePageText.h"
#include "ColumnRoutes.h"
#include "IconColumn.h"
#include "Utf.h"

namespace bramtolix {
namespace {

// The icon column the plain way: the file name's bytes (up to the first zero
// byte, after the last "\\" or ":") decoded whole by the system's converter,
// then each character through IconColumnCharacter.
std::string ColumnByConverter(CodePageDecoder& decoder, std::string_view stored) {
    stored = stored.substr(0, stored.find('\0'));
    stored = stored.substr(stored.find_last_of("\\:") + 1);
    std::u16string units;
    decoder.Decode(stored, units);
    std::u16string column;
    for (size_t at = 0; at < units.size();) {
        AppendUtf16(column, IconColumnCharacter(NextCodePoint(units, at)));
    }
    return ToUtf8(column);
}

// Runs `check(column)` with the icon column of each route.
template <typename Check>
void OnEachRoute(Check check) {
    test::OnEachColumnRoute([&](const ColumnRoute& route) {
        const IconColumn column(route);
        check(column);
    });
}

// Every text of one and two bytes: each character of the code page, and each
// lead byte before every other byte. CodePageTextTest holds the converter to
// the same units on every system.
TEST(IconColumnTable, GivesTheConvertersColumnForEveryByteAndPair) {
    CodePageDecoder decoder(936);
    OnEachRoute([&](const IconColumn& column) {
        std::string differing;
        for (int first = 0; first < 0x100; ++first) {
            for (int second = -1; second < 0x100; ++second) {
                std::string bytes(1, static_cast<char>(first));
                if (second >= 0) bytes.push_back(static_cast<char>(second));
                if (test::ColumnText(column, std::string_view(bytes)) ==
                    ColumnByConverter(decoder, bytes))
                    continue;
                differing += std::to_string(first) + " " + std::to_string(second) + "\n";
            }
        }
        EXPECT_EQ(differing, "");
    });
}

// Longer texts, where characters follow one another: lead bytes before lead
// bytes (runs of them, which pair from their first), before bytes that are no
// second byte, at the end; runs of ASCII long enough to be lower-cased a
// block at a time; texts up to and past the 64 bytes taken at once.
TEST(IconColumnTable, GivesTheConvertersColumnForTextsOfManyCharacters) {
    // ASCII that needs no stand-in (letters at both ends of A to Z and what
    // lies next to them), then each stand-in, then lead bytes and second bytes.
    const std::vector<unsigned char> bytes = {
        0x20, 0x30, 0x40, 0x41, 0x5A, 0x5B, 0x5C, 0x61, 0x7E, 0x7F, 0x00, 0x09, 0x22, 0x3C, 0x3E,
        0x7C, 0x80, 0x81, 0xA1, 0xA3, 0xA6, 0xA7, 0xAA, 0xB0, 0xC1, 0xD6, 0xD7, 0xFE, 0xFF};
    // A third of the texts from each of: all the bytes, ASCII, ASCII without stand-ins.
    const size_t choices[] = {bytes.size(), 16, 10};
    CodePageDecoder decoder(936);
    uint64_t state = 0x9E3779B97F4A7C15;  // a fixed sequence, the same on every run
    const auto next = [&](uint64_t bound) {
        state = state * 6364136223846793005 + 1442695040888963407;
        return (state >> 33) % bound;
    };
    OnEachRoute([&](const IconColumn& column) {
        for (int text = 0; text < 20000; ++text) {
            const size_t from = choices[text % 3];
            std::string sample(next(72), '\0');
            for (char& byte : sample) byte = static_cast<char>(bytes[next(from)]);
            ASSERT_EQ(test::ColumnText(column, std::string_view(sample)),
                      ColumnByConverter(decoder, sample))
                << text;
        }
    });
}

// A lead byte at each place of texts up to four blocks long and past the 64
// bytes taken at once, in ASCII that is lower-cased a block at a time: before
// a byte that makes a pair with it (also across a block's end), before bytes
// that make none, and last. Each text is a view on a longer buffer whose next
// byte would make a pair with a lead byte there, so reading past the text's
// end shows as a pair.
TEST(IconColumnTable, TakesALeadByteAtEveryPlaceOfABlockAndAtTheEnd) {
    const struct {
        const char* name;
        char after;
    } cases[] = {
        {"a pair", '\xA1'},                    // B0 A1 is U+554A
        {"a pair with 0x40", '@'},             // B0 40 is U+7645
        {"a pair with a letter", 'Z'},         // no "Z" to lower-case there
        {"a pair with \"|\"", '|'},            // no stand-in there
        {"a pair of two lead bytes", '\xB0'},  // B0 B0 is U+978D
        {"no pair: 0x7F", '\x7F'},
        {"no pair: 0xFF", '\xFF'},
        {"no pair: a tab, stood in for", '\t'},
    };
    CodePageDecoder decoder(936);
    OnEachRoute([&](const IconColumn& column) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            for (size_t length = 1; length <= 66; ++length) {
                for (size_t place = 0; place < length; ++place) {
                    std::string buffer(length, 'A');
                    buffer[place] = '\xB0';
                    if (place + 1 < length) buffer[place + 1] = c.after;
                    buffer += '\xA1';
                    const std::string_view text(buffer.data(), length);
                    ASSERT_EQ(test::ColumnText(column, text), ColumnByConverter(decoder, text))
                        << "length " << length << ", lead byte at " << place;
                }
            }
        }
    });
}

}  // namespace
}  // namespace bramtolix
