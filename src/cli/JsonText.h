#pragma once

#include <string>
#include <string_view>

namespace bramtolix {

// Appends `text` as a JSON string, quotes included, in UTF-8. Quotes,
// backslashes and control characters are escaped; so is an unpaired
// surrogate, as \uXXXX, which keeps the stored unit visible.
void AppendJsonString(std::string& out, std::u16string_view text);

}  // namespace bramtolix
