#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DuplicateReport.h"
#include "ElemList.h"
#include "TempDir.h"
#include "Utf.h"

namespace bramtolix::test {

// The version the export's tests write, and where it keeps the name and icon
// of the item lists they use.
constexpr int kVersion = 156;
constexpr int kList4Name = 12, kList4Icon = 464;
constexpr int kList7Name = 12, kList7Icon = 236;

// One extracted record, as the reader would make it.
inline TElemList Item(int list, uint32_t id, std::u16string_view name, std::string_view icon = "") {
    TElemList record;
    record.list = static_cast<uint8_t>(list);
    record.id = id;
    std::copy_n(name.begin(), std::min(name.size(), record.name.size()), record.name.begin());
    std::copy_n(icon.begin(), std::min(icon.size(), record.icon.size()), record.icon.begin());
    return record;
}

// The whole duplicate report, as the command line prints it.
inline std::string ReportText(const DuplicateReport& report) {
    std::string text;
    report.CopyTo([&text](std::string_view block) { text += block; });
    return text;
}

// A folder in the system's text, as the summary names it.
inline std::u16string FolderText(const std::filesystem::path& folder) {
    return FromUtf8(FolderWithSeparator(folder));
}

}  // namespace bramtolix::test
