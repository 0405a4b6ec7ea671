/*
 * Produces random item names, icon paths and dialogue text for test files. Every choice is drawn
 * from the one SeededRandom passed in, so a seed gives the same strings in the same order.
 * PlainName joins words of one script, and Decorate may then add odd units, colour codes, markup
 * and padding. SyntheticName and SyntheticIconPath then cut to the field's size. Each call uses up
 * draws from the shared generator, so changing the number or order of draws anywhere changes every
 * later string for that seed.
 */
#include "SyntheticText.h"

#include <string_view>

namespace bramtolix {

namespace {

// Size of the icon field; SyntheticIconPath never returns more bytes than this.
constexpr size_t kIconBytes = 128;

// clang-format off
constexpr std::u16string_view kEnglishWords[] = {
    u"Sword", u"Shield", u"Bow", u"Ring", u"Amulet", u"Potion", u"Scroll", u"Helm", u"Boots",
    u"Robe", u"Ancient", u"Blessed", u"Cursed", u"Fine", u"Heavy", u"Swift", u"of Dawn",
};
constexpr std::u16string_view kCyrillicWords[] = {
    u"Меч", u"Щит", u"Лук", u"Кольцо", u"Амулет", u"Зелье", u"Свиток", u"Шлем", u"Сапоги",
    u"Древний", u"Проклятый", u"Лёгкий", u"Ёлочный", u"ЯРОСТИ",
};
constexpr std::u16string_view kChineseWords[] = {
    u"剑", u"盾", u"弓", u"戒指", u"护身符", u"药水", u"卷轴", u"头盔", u"古老的", u"神圣的",
    u"诅咒的", u"轻盈", u"龍",
};
constexpr std::u16string_view kColourCodes[] = {
    u"^ff0000", u"^00ff00", u"^0000ff", u"^ffcc00", u"^FFFFFF", u"^9966ff",
};
// Characters a web page must escape, and the catalogue's column separator.
constexpr std::u16string_view kMarkup[] = {
    u" & ", u" <b>", u"\"Best\"", u" 'x' ", u"|", u" &amp; ", u"a>b",
};
constexpr std::u16string_view kPadding[] = {
    u"  ", u"\t", u" \r\n", u"\x01", u"\u00a0", u"\u3000",
};
constexpr std::u16string_view kUnusualUnits[] = {
    u"\U0001F525", u"\r\n", u"\xD800", u"\xDC01", u"^ab", u"^",
};

constexpr std::string_view kIconFolders[] = {
    "Surfaces\\Items\\Weapons\\", "Surfaces\\Icons\\", "surfaces\\icons\\armor\\", "C:",
    "Icons:Quest:", "Surfaces\\\xCE\xEF\xC6\xB7\\",  // 物品
    "",
};
constexpr std::string_view kIconFiles[] = {
    "Sword_01.DDS", "shield.dds", "Ring-Of-Dawn.Dds", "POTION.DDS",
    "\xD6\xD0\xCE\xC4.dds",              // 中文
    "\xCE\xE4\xC6\xF7_\xBD\xA3.DDS",     // 武器_剑
    "\xBD\xE4\xD6\xB8.dds",              // 戒指
    "\xA7\xAE\xA7\xD6\xA7\xE9.DDS",      // Меч, upper case first
    "a\xB5\x5C" "b.dds",                 // 礬: its second byte is 0x5C
    "bad\xFF" "byte.dds",                // 0xFF starts no character
};
// clang-format on

std::u16string WordsOf(SeededRandom& random, std::u16string_view separator, const auto& words) {
    std::u16string name(random.Pick(words));
    // Zero to two more words, each after the separator; a draw of 2 gives three words, such as
    // "Sword Ring Helm".
    const uint32_t more = random.Below(3);
    for (uint32_t i = 0; i < more; ++i) {
        name += separator;
        name += random.Pick(words);
    }
    return name;
}

std::u16string PlainName(SeededRandom& random) {
    // Each script is equally likely; the Chinese words are joined with no separator.
    switch (random.Below(3)) {
        case 0:
            return WordsOf(random, u" ", kEnglishWords);
        case 1:
            return WordsOf(random, u" ", kCyrillicWords);
        default:
            return WordsOf(random, u"", kChineseWords);
    }
}

// Each OneIn takes one draw whether or not it fires, and Pick takes one more only when it fires.
// An insertion at size() / 2 can land between the two units of a pair, or inside a colour code
// added earlier.
void Decorate(SeededRandom& random, std::u16string& name) {
    if (random.OneIn(12)) name.insert(name.size() / 2, random.Pick(kUnusualUnits));
    if (random.OneIn(8)) name.insert(name.size() / 2, random.Pick(kColourCodes));
    if (random.OneIn(3)) name.insert(0, random.Pick(kColourCodes));
    if (random.OneIn(6)) name += random.Pick(kMarkup);
    if (random.OneIn(10)) name = std::u16string(random.Pick(kPadding)) + name;
    if (random.OneIn(10)) name += random.Pick(kPadding);
}

}  // namespace

std::u16string SyntheticName(SeededRandom& random, size_t maxUnits) {
    std::u16string name = PlainName(random);
    Decorate(random, name);
    // Once in 40 names, whole plain names are added until the field's size is reached. With
    // maxUnits 0 the loop does nothing and the cut below leaves an empty string.
    if (random.OneIn(40)) {
        while (name.size() < maxUnits) name += PlainName(random);  // no NUL left in the field
    }
    // The cut can fall inside a surrogate pair or a colour code.
    if (name.size() > maxUnits) name.resize(maxUnits);
    return name;
}

std::string SyntheticIconPath(SeededRandom& random) {
    std::string path(random.Pick(kIconFolders));
    // With the empty folder this gives "Icons\"; with "C:" it gives "C:Icons\".
    if (random.OneIn(50)) return path + "Icons\\";  // ends in its separator
    path += random.Pick(kIconFiles);
    if (random.OneIn(60)) {
        while (path.size() < kIconBytes) path += "\\long";  // no zero byte left in the field
    }
    // The cut can fall between the two bytes of a code page 936 character.
    if (path.size() > kIconBytes) path.resize(kIconBytes);
    return path;
}

// Adds whole names, each followed by ". ", until at least `units`, then cuts to exactly `units`;
// zero gives an empty string without drawing.
std::u16string SyntheticDialogueText(SeededRandom& random, size_t units) {
    std::u16string text;
    while (text.size() < units) {
        text += PlainName(random);
        text += u". ";
    }
    text.resize(units);
    return text;
}

}  // namespace bramtolix
