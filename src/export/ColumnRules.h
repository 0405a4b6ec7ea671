#pragma once

// The rules of the catalogue's two text columns, written once. Every route
// (ColumnRoute.h) makes its masks and tables from these at compile time: an
// HTML entity, a separator or a stand-in added here reaches all of them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace bramtolix::rules {

// ---- The name column ----
//
// The stored name up to its first NUL, the units up to kTrimmedUpTo trimmed
// from both ends; then " & < > escaped as their entities; then the colour
// codes turned into font tags: a pass for each first kCodeStart left, whose
// code is that unit and up to kColourCodeUnits - 1 units after it, replaces
// every copy of the code (left to right, not overlapping) by kTagStart, the
// code's units after its kCodeStart and kTagEnd, and adds kClosingTag at the
// end; last, each separator written as its stand-in, so that every record
// keeps to its line and its column.

inline constexpr char16_t kTrimmedUpTo = u' ';

struct Entity {
    char16_t unit;
    std::string_view text;
};
inline constexpr std::array kEntities = {
    Entity{u'"', "&quot;"},
    Entity{u'&', "&amp;"},
    Entity{u'<', "&lt;"},
    Entity{u'>', "&gt;"},
};

inline constexpr char16_t kCodeStart = u'^';
inline constexpr size_t kColourCodeUnits = 7;  // kCodeStart and six units of colour
inline constexpr std::string_view kTagStart = "<font color=#";
inline constexpr std::string_view kTagEnd = ">";
inline constexpr std::string_view kClosingTag = "</font>";

struct Separator {
    char16_t unit;
    char16_t written;
};
inline constexpr std::array kSeparators = {
    Separator{u'|', u'!'},  // between the catalogue's columns
    Separator{u'\r', u' '},
    Separator{u'\n', u' '},
};

// ---- The icon column ----
//
// The stored path up to its first zero byte; its bytes after the last of
// kPathSeparators (split on the raw bytes, so the second byte of a two-byte
// character counts too); decoded from code page kIconCodePage; each character
// lower-cased by the simple Unicode mapping, and kIconStandIn written for
// each character below kIconControlsBelow and each of kIconStandInFor (no
// Windows file name holds them: they would split the line or be markup).

inline constexpr int kIconCodePage = 936;
inline constexpr std::string_view kPathSeparators = "\\:";
inline constexpr char kIconStandIn = '_';
inline constexpr char32_t kIconControlsBelow = 0x20;
inline constexpr std::array kIconStandInFor = {'|', '<', '>', '"'};

constexpr bool HeldByNoFileName(char32_t character) {
    return character < kIconControlsBelow ||
           std::any_of(kIconStandInFor.begin(), kIconStandInFor.end(),
                       [&](char c) { return character == static_cast<char32_t>(c); });
}

// ---- Made from the rules, for the routes ----

// The units that escaping replaces.
inline constexpr auto kEntityUnits = [] {
    std::array<char16_t, kEntities.size()> units{};
    for (size_t i = 0; i < units.size(); ++i) units[i] = kEntities[i].unit;
    return units;
}();

// The units that stop a run of ASCII written as it is: those escaping
// replaces, and the start of a colour code.
inline constexpr auto kMarkedUnits = [] {
    std::array<char16_t, kEntities.size() + 1> units{};
    for (size_t i = 0; i < kEntities.size(); ++i) units[i] = kEntities[i].unit;
    units.back() = kCodeStart;
    return units;
}();

// The bytes of kPathSeparators as an array, for the routes that compare a
// block of bytes with each.
inline constexpr auto kPathSeparatorBytes = [] {
    std::array<char, kPathSeparators.size()> bytes{};
    std::copy(kPathSeparators.begin(), kPathSeparators.end(), bytes.begin());
    return bytes;
}();

constexpr bool IsSeparator(char16_t unit) {
    return std::any_of(kSeparators.begin(), kSeparators.end(),
                       [&](const Separator& s) { return s.unit == unit; });
}

// A unit as the column writes it after the colour codes: a separator as its
// stand-in, any other unit as it is.
constexpr char16_t WithoutSeparator(char16_t unit) {
    for (const Separator& separator : kSeparators) {
        if (separator.unit == unit) return separator.written;
    }
    return unit;
}

// What escaping writes for a unit: up to seven bytes, lowest first, and their
// count in the top byte.
using UnitBytes = uint64_t;

constexpr UnitBytes BytesOf(std::string_view text) {
    UnitBytes bytes = UnitBytes{text.size()} << 56;
    for (size_t i = 0; i < text.size(); ++i) {
        bytes |= UnitBytes{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return bytes;
}

// The ASCII units escaped: an entity's bytes, every other unit itself.
inline constexpr std::array<UnitBytes, 0x80> kAsciiBytes = [] {
    std::array<UnitBytes, 0x80> table{};
    for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = UnitBytes{1} << 56 | unit;
    for (const Entity& entity : kEntities) table[entity.unit] = BytesOf(entity.text);
    return table;
}();

// The most bytes a unit takes once escaped and encoded: an entity's, or three
// for a unit beyond U+07FF.
inline constexpr size_t kMostBytesPerUnit = [] {
    size_t most = 3;
    for (const Entity& entity : kEntities) most = std::max(most, entity.text.size());
    return most;
}();

// The tag's start with room to be copied as one block of sixteen bytes.
inline constexpr auto kTagStartBlock = [] {
    std::array<char, 16> block{};
    std::copy(kTagStart.begin(), kTagStart.end(), block.begin());
    return block;
}();

static_assert(std::all_of(kEntities.begin(), kEntities.end(),
                          [](const Entity& e) { return e.unit < 0x80 && !e.text.empty(); }),
              "an entity replaces an ASCII unit");
static_assert(kMostBytesPerUnit < sizeof(UnitBytes), "a unit's bytes and their count fit");
static_assert(std::all_of(kSeparators.begin(), kSeparators.end(),
                          [](const Separator& s) {
                              return s.unit < 0x80 && s.written < 0x80 && !IsSeparator(s.written) &&
                                     s.unit != kCodeStart;
                          }),
              "a separator and its stand-in are ASCII, and the stand-in is none");
// The steps rely on it: what escaping and the tags write brings no colour code
// and no separator of its own, so the trimmed name decides every step.
constexpr bool BringsNoCodeNorSeparator(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<char16_t>(c) == kCodeStart || IsSeparator(static_cast<char16_t>(c));
    });
}
static_assert(std::all_of(kEntities.begin(), kEntities.end(),
                          [](const Entity& e) { return BringsNoCodeNorSeparator(e.text); }));
static_assert(BringsNoCodeNorSeparator(kTagStart) && BringsNoCodeNorSeparator(kTagEnd) &&
              BringsNoCodeNorSeparator(kClosingTag));
static_assert(kTagStart.size() < kTagStartBlock.size());
static_assert(kClosingTag.size() < sizeof(UnitBytes), "a closing tag is copied as eight bytes");
static_assert(kIconStandIn >= 0x20 && !HeldByNoFileName(kIconStandIn));

}  // namespace bramtolix::rules
