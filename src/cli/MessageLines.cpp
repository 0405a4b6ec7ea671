#include "MessageLines.h"

#include "Utf.h"

namespace bramtolix {

void MessageLines::PrintTo(std::ostream& stream) const {
    for (const std::u16string& text : texts_) stream << ToUtf8(text) << '\n';
}

}  // namespace bramtolix
