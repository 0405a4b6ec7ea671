#pragma once

#include <string>

#include "SeededRandom.h"

namespace bramtolix {

// The hard profile's texts: every record asks much of the catalogue's column
// building, unlike the game's usual texts (SyntheticText.h). Today's export
// takes about three times as long on a file of them as on a usual one.

// A name that the name column rewrites all over: two or three colour codes,
// among them repeated ones and codes that overlap ("^ff^00ff"), among
// characters a web page must escape, "|", CR and LF, Cyrillic and Chinese
// words and characters outside the basic plane, now and then padding at
// either end. At most `maxUnits` UTF-16 units.
std::u16string HardSyntheticName(SeededRandom& random, size_t maxUnits);

// An icon path in code page 936 whose file name is met nearly only once in a
// file: Chinese folders and file names with a random number in them,
// upper-case Latin, full-width Latin, Greek and Cyrillic letters, and in
// about one path in five a byte sequence that is no valid character.
std::string HardSyntheticIconPath(SeededRandom& random);

}  // namespace bramtolix
