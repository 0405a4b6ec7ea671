#pragma once

#include <string>
#include <string_view>

namespace bramtolix {

// Appends `text` as a JSON string, quotes included, in UTF-8. Quotes,
// backslashes and control characters are escaped; so is an unpaired
// surrogate, as \uXXXX, which keeps the stored unit visible.
void AppendJsonString(std::string& out, std::u16string_view text);

// The same of text that is well-formed UTF-8 already, copied as it is but
// for the escapes: for long runs of text read from a catalogue.
void AppendJsonUtf8(std::string& out, std::string_view utf8);

}  // namespace bramtolix
