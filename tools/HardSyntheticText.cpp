#include "HardSyntheticText.h"

#include <string_view>

namespace bramtolix {

namespace {

constexpr size_t kIconBytes = 128;

// clang-format off
// The colour codes of a hard name: distinct ones, one that comes back, codes
// that overlap the next "^" and a code cut short.
constexpr std::u16string_view kColourCodes[] = {
    u"^ff0000", u"^ff0000", u"^00FF00", u"^ffcc00", u"^9966ff", u"^ab", u"^ff^00ff", u"^^1234",
};
// The other pieces: what a web page must escape, the catalogue's separators
// ("|" twice as likely), words of three scripts and characters outside the
// basic plane.
constexpr std::u16string_view kOtherPieces[] = {
    u"&", u"<", u">", u"\"", u"&amp;", u"<b>",
    u"|", u"|", u"\r\n", u"\n", u"\r",
    u"Меч", u"Щит", u"Зелье", u"剑", u"护身符", u"龍", u"Sword", u"\U0001F525", u"\U00020BB7",
    u" ", u"\t",
};
constexpr std::u16string_view kPadding[] = {u"  ", u"\t", u" \r\n", u"\x01"};

constexpr std::string_view kIconFolders[] = {
    "Surfaces\\\xCE\xEF\xC6\xB7\\",                     // 物品
    "Surfaces\\\xCD\xBC\xB1\xEA\\\xD7\xB0\xB1\xB8\\",   // 图标\装备
    "\xBD\xE7\xC3\xE6:\xB5\xC0\xBE\xDF:",               // 界面:道具:
    "SURFACES\\ICONS\\\xCE\xE4\xC6\xF7\\",              // 武器
};
constexpr std::string_view kLatinWords[] = {"SWORD", "Helm", "RING", "Potion"};
// Sequences that begin no valid character; the byte after each is read afresh.
constexpr std::string_view kInvalidBytes[] = {
    "\x81 ", "\xA1\x7F", "\xC8\xFF", "\xFE" "0",
};
constexpr std::string_view kExtensions[] = {".DDS", ".dds", ".Dds"};
// clang-format on

// A two-byte character of code page 936 from the rows and cells given.
std::string PairOf(SeededRandom& random, unsigned lead, unsigned leads, unsigned trail,
                   unsigned trails) {
    return {static_cast<char>(lead + random.Below(leads)),
            static_cast<char>(trail + random.Below(trails))};
}

std::string ChineseCharacter(SeededRandom& random) {
    return PairOf(random, 0xB0, 0x28, 0xA1, 0x5E);  // the common characters' rows
}

// Upper-case letters that lower-case to another character: full-width Latin,
// Greek and Cyrillic in their rows of the code page, and plain Latin words.
std::string UpperCaseLetters(SeededRandom& random) {
    switch (random.Below(4)) {
        case 0:
            return PairOf(random, 0xA3, 1, 0xC1, 26) + PairOf(random, 0xA3, 1, 0xC1, 26);
        case 1:
            return PairOf(random, 0xA6, 1, 0xA1, 24) + PairOf(random, 0xA6, 1, 0xA1, 24);
        case 2:
            return PairOf(random, 0xA7, 1, 0xA1, 33) + PairOf(random, 0xA7, 1, 0xA1, 33);
        default:
            return std::string(random.Pick(kLatinWords));
    }
}

std::string HardFileName(SeededRandom& random) {
    std::string name;
    const uint32_t characters = 1 + random.Below(3);
    for (uint32_t i = 0; i < characters; ++i) name += ChineseCharacter(random);
    name += UpperCaseLetters(random);
    name += '_' + std::to_string(random.Below(1'000'000));
    if (random.OneIn(5)) name += random.Pick(kInvalidBytes);
    name += UpperCaseLetters(random);
    name += random.Pick(kExtensions);
    return name;
}

}  // namespace

// Two colour codes, sometimes three, among three to five other pieces.
std::u16string HardSyntheticName(SeededRandom& random, size_t maxUnits) {
    std::u16string name;
    const uint32_t others = 3 + random.Below(3);
    for (uint32_t i = 0; i < others; ++i) name += random.Pick(kOtherPieces);
    const uint32_t codes = random.OneIn(4) ? 3 : 2;
    for (uint32_t i = 0; i < codes; ++i) {
        name.insert(random.Below(static_cast<uint32_t>(name.size() + 1)),
                    random.Pick(kColourCodes));
    }
    if (random.OneIn(4)) name.insert(0, random.Pick(kPadding));
    if (random.OneIn(4)) name += random.Pick(kPadding);
    if (name.size() > maxUnits) name.resize(maxUnits);
    return name;
}

std::string HardSyntheticIconPath(SeededRandom& random) {
    std::string path(random.Pick(kIconFolders));
    path += HardFileName(random);
    if (path.size() > kIconBytes) path.resize(kIconBytes);
    return path;
}

}  // namespace bramtolix
