// Runs arbitrary names and icon paths through the catalogue's text pipelines:
// they must end, never crash, and never leave a "|" or "^" in a name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "IconFileName.h"
#include "ItemNameText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first half is a stored name (UTF-16LE, at most the 256 units of its
    // field), the rest a stored icon path (at most its 128 bytes).
    const size_t nameBytes = std::min<size_t>(size / 2 & ~size_t{1}, 512);
    std::u16string name(nameBytes / 2, u'\0');
    std::memcpy(name.data(), data, nameBytes);
    const std::string_view icon(reinterpret_cast<const char*>(data) + nameBytes,
                                std::min<size_t>(size - nameBytes, 128));

    const std::u16string shown = bramtolix::DisplayName(name);
    if (shown.find_first_of(u"|^") != std::u16string::npos) __builtin_trap();

    static bramtolix::IconFileNames icons;
    std::string line;
    icons.AppendUtf8(line, icon);
    return 0;
}
