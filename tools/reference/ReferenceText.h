#pragma once

// The catalogue's two text columns worked out the plain way: each step of each
// column in its order, on whole strings, with ICU, no shortcut and none of the
// export's own code, and its own copy of the rules (not ColumnRules.h), on
// purpose: a rule mistyped there shows here. Every route of the export
// (ColumnRoute.h) must give exactly this; the route tests and the export-text
// fuzz target hold each to it.

#include <string>
#include <string_view>

namespace bramtolix::reference {

// The name column of a stored name (its units before the first NUL): trimmed,
// escaped for HTML, colour codes turned into font tags, "|" written as "!",
// CR and LF written as spaces.
std::u16string NameColumn(std::u16string_view stored);

// The icon column of a stored icon path (its bytes before the first zero
// byte): the bytes after the last "\" or ":" byte, decoded from code page 936,
// lower-cased a code point at a time, and "_" in place of "|", "<", ">", '"'
// and every character below U+0020.
std::u16string IconColumn(std::string_view storedIcon);

// The UTF-8 bytes of `text`, each unpaired surrogate as U+FFFD.
std::string Utf8(std::u16string_view text);

}  // namespace bramtolix::reference
