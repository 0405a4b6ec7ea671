// Runs arbitrary names and icon paths through the catalogue's text pipelines:
// they must end and never crash, and every route of each column (the plain
// one, the UTF-8 shortcuts, the icon column by table; each by every route the
// processor has to take many units at once) must give what the plain
// reference in ReferenceText.h works out step by step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "IconColumnTable.h"
#include "IconFileName.h"
#include "ItemNameText.h"
#include "ReferenceText.h"
#include "UnitRoute.h"

using namespace bramtolix;

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "export-text-fuzzer: %s\n", what);
    std::abort();
}

bool HoldsAnyOf(std::u16string_view text, std::u16string_view units) {
    return text.find_first_of(units) != std::u16string_view::npos;
}

bool HoldsUnitBelowSpace(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit < u' '; });
}

void CheckName(std::u16string_view name) {
    static DisplayNames names;
    const std::u16string expected = reference::NameColumn(name);
    Require(!HoldsAnyOf(expected, u"|^\r\n"), "a name column holds | ^ CR or LF");
    Require(names.Name(name) == expected, "DisplayNames::Name differs from the reference");
    std::string line = "x";
    names.AppendUtf8(line, name);
    Require(line == "x" + reference::Utf8(expected),
            "DisplayNames::AppendUtf8 differs from the reference");
}

void CheckIcon(std::string_view icon) {
    const std::u16string expected = reference::IconColumn(icon);
    Require(!HoldsAnyOf(expected, u"|<>\"") && !HoldsUnitBelowSpace(expected),
            "an icon column holds | < > \" or a unit below U+0020");
    const std::string expectedLine = "x" + reference::Utf8(expected);

    IconFileNames freshIcons;
    std::string fresh = "x";
    freshIcons.AppendUtf8(fresh, icon);
    Require(fresh == expectedLine, "IconFileNames::AppendUtf8 (fresh) differs from the reference");
    Require(freshIcons.Name(icon) == expected, "IconFileNames::Name differs from the reference");

    // One object serves every input, as one serves a whole export.
    static IconFileNames reusedIcons;
    std::string reused = "x";
    reusedIcons.AppendUtf8(reused, icon);
    Require(reused == expectedLine,
            "IconFileNames::AppendUtf8 (reused) differs from the reference");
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
    // The icon table is made whole first, as the command line has it, so that
    // the AVX-512 route takes every icon.
    static const bool tableMade = (IconColumnTable::CodePage936().MakeAllRows(), true);
    (void)tableMade;
    for (const UnitRoute route : {UnitRoute::Lanes, UnitRoute::Shuffles, UnitRoute::Compress}) {
        if (!UseUnitRoute(route)) continue;
        CheckName(name);
        CheckIcon(icon);
    }
    return 0;
}
