// Runs arbitrary name and icon fields through the catalogue's text columns on
// every route the processor has: they must end, never crash, and give what
// the reference (tools/reference) works out step by step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnRoute.h"
#include "IconColumn.h"
#include "NameColumn.h"
#include "ReferenceText.h"

using namespace bramtolix;

namespace {

[[noreturn]] void Fail(const char* what, const ColumnRoute* route = nullptr) {
    const std::string_view name = route != nullptr ? route->name : "-";
    std::fprintf(stderr, "export-text-fuzzer: route %.*s: %s\n", static_cast<int>(name.size()),
                 name.data(), what);
    std::abort();
}

bool HoldsAnyOf(std::u16string_view text, std::u16string_view units) {
    return text.find_first_of(units) != std::u16string_view::npos;
}

bool HoldsUnitBelowSpace(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit < u' '; });
}

// The column written after text already in the line, as in the catalogue.
template <typename Column, typename Field>
std::string ColumnOf(Column& column, Field field) {
    LineBuffer line;
    line.Append("x|");
    column.Put(line, field);
    return std::string(line.View().substr(2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first half is a stored name field (UTF-16LE, at most the 256 units
    // of its field), the rest a stored icon field (at most its 128 bytes).
    const size_t nameBytes = std::min<size_t>(size / 2 & ~size_t{1}, 512);
    std::u16string nameField(nameBytes / 2, u'\0');
    std::memcpy(nameField.data(), data, nameBytes);
    const std::string_view iconField(reinterpret_cast<const char*>(data) + nameBytes,
                                     std::min<size_t>(size - nameBytes, 128));
    const std::u16string_view name =
        std::u16string_view(nameField).substr(0, nameField.find(u'\0'));
    const std::string_view icon = iconField.substr(0, iconField.find('\0'));

    const std::u16string expectedName = reference::NameColumn(name);
    const std::u16string expectedIcon = reference::IconColumn(icon);
    if (HoldsAnyOf(expectedName, u"|^\r\n")) Fail("the reference's name column holds | ^ CR or LF");
    if (HoldsAnyOf(expectedIcon, u"|<>\"") || HoldsUnitBelowSpace(expectedIcon)) {
        Fail("the reference's icon column holds | < > \" or a unit below U+0020");
    }
    // One name column a route serves every input, as one serves a whole
    // export: what a name leaves behind must not reach the next.
    static std::vector<NameColumn> names = [] {
        std::vector<NameColumn> made;
        for (const ColumnRoute* route : AvailableColumnRoutes()) made.emplace_back(*route);
        return made;
    }();
    for (size_t i = 0; i < names.size(); ++i) {
        const ColumnRoute& route = *AvailableColumnRoutes()[i];
        if (ColumnOf(names[i], std::u16string_view(nameField)) != reference::Utf8(expectedName)) {
            Fail("the name column differs from the reference", &route);
        }
        IconColumn icons(route);
        if (ColumnOf(icons, iconField) != reference::Utf8(expectedIcon)) {
            Fail("the icon column differs from the reference", &route);
        }
    }
    return 0;
}
