// Runs arbitrary names and icon paths through the catalogue's text pipelines:
// they must end and never crash, and their shortcuts must agree with the
// plain composition of each pipeline's steps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "IconFileName.h"
#include "ItemNameText.h"
#include "Utf.h"

using namespace bramtolix;

namespace {

// The name pipeline step by step, with no shortcut.
std::u16string PlainDisplayName(std::u16string_view stored) {
    return ReplaceAllText(ReplaceColourCodes(HtmlEscape(TrimControls(stored))), u"|", u"!");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first half is a stored name (UTF-16LE, at most the 256 units of its
    // field), the rest a stored icon path (at most its 128 bytes).
    const size_t nameBytes = std::min<size_t>(size / 2 & ~size_t{1}, 512);
    std::u16string name(nameBytes / 2, u'\0');
    std::memcpy(name.data(), data, nameBytes);
    const std::string_view icon(reinterpret_cast<const char*>(data) + nameBytes,
                                std::min<size_t>(size - nameBytes, 128));

    static DisplayNames names;
    const std::u16string expected = PlainDisplayName(name);
    if (expected.find_first_of(u"|^") != std::u16string::npos) __builtin_trap();
    if (names.Name(name) != expected) __builtin_trap();
    std::string line = "x";
    names.AppendUtf8(line, name);
    if (line != "x" + ToUtf8(expected)) __builtin_trap();

    // Icon columns are kept between lines: a kept one must equal a fresh one.
    static IconFileNames keptIcons;
    IconFileNames freshIcons;
    std::string kept, fresh;
    keptIcons.AppendUtf8(kept, icon);
    freshIcons.AppendUtf8(fresh, icon);
    if (kept != fresh) __builtin_trap();
    return 0;
}
