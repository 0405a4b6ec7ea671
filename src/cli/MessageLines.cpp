#include "MessageLines.h"

#include "Utf.h"

namespace bramtolix {

// Prints the kept messages, each converted from UTF-16 to UTF-8 and prefixed, one per line.
void MessageLines::PrintTo(std::ostream& stream, const std::string& prefix) const {
    for (const std::u16string& text : texts_) stream << prefix << ToUtf8(text) << '\n';
}

}  // namespace bramtolix
