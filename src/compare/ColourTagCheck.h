#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bramtolix {

// What keeps the font tags of a catalogue's name from being well-formed, or
// nothing when they are. The export escapes "<" in names, so every "<" of a
// name starts a tag it made from a colour code: well-formed, each opening tag
// is <font color=#RRGGBB> with six hexadecimal digits, and each is closed
// by a </font> after it. The export closes one tag for every different code,
// so a code repeated in a name leaves a tag open, and a "^" with fewer than
// six characters after it gives a colour cut short.
std::optional<std::string> ColourTagFault(std::string_view name);

}  // namespace bramtolix
