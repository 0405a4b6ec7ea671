#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ElemList.h"

namespace bramtolix::fuzzing {

// One line of `bramtolix-cli dump` read back as JSON, independently of the
// code that wrote it: the numbers, the name as UTF-16 units and the icon's
// bytes.
struct DumpedRecord {
    int64_t list = 0;
    int64_t numinlist = 0;
    int64_t offset = 0;
    int64_t id = 0;
    int64_t showLevel = 0;
    std::u16string name;
    std::string icon;
};

// The record of one line (without its line break): valid UTF-8 holding one
// JSON object with the members list, numinlist, offset, id, show_level, name
// and icon (hexadecimal bytes), in that order. Nothing when the line is not
// such an object.
std::optional<DumpedRecord> ReadDumpLine(std::string_view line);

// True when the line read back shows exactly this record's fields: the stored
// name up to its first NUL unit, the icon's bytes up to their first zero.
bool Describes(const DumpedRecord& dumped, const TElemList& record);

}  // namespace bramtolix::fuzzing
