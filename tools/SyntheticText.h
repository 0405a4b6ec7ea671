#pragma once

#include <string>

#include "SeededRandom.h"

namespace bramtolix {

// An item name such as the game's files hold: English, Cyrillic or Chinese
// words, now and then with colour codes (^rrggbb), characters that a web page
// must escape, a "|", padding of spaces and control characters, a character
// outside the basic plane, an unpaired surrogate, or every unit of the field
// used. At most `maxUnits` UTF-16 units.
std::u16string SyntheticName(SeededRandom& random, size_t maxUnits);

// An icon path in code page 936 such as the game's files hold: folders split
// by "\" or ":", upper-case letters, Chinese and Cyrillic file names, a
// two-byte character whose second byte is 0x5C, now and then a byte that is
// no valid character, a path that ends in its separator, or one that fills
// all 128 bytes.
std::string SyntheticIconPath(SeededRandom& random);

// The text of a dialogue block: `units` UTF-16 units.
std::u16string SyntheticDialogueText(SeededRandom& random, size_t units);

}  // namespace bramtolix
