#pragma once

namespace bramtolix {

// The simple Unicode lower-case mapping of `codePoint`, one code point to one
// (U+0130 gives "i", U+212A KELVIN SIGN gives "k"): the same as ICU's
// u_tolower, from a table of our own. A code point without one, a surrogate
// and a value beyond U+10FFFF come back unchanged.
char32_t SimpleLowerCase(char32_t codePoint);

}  // namespace bramtolix
