#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "RecordsMemory.h"

namespace bramtolix {

// No supported version has more than 231 lists; list numbers count from 1.
constexpr int kMaxLists = 231;

using BigWideArray = std::array<char16_t, 256>;  // UTF-16LE name, zero-filled
using TextArray = std::array<char, 128>;         // icon path in code page 936, zero-filled

// One extracted element record.
struct TElemList {
    uint32_t id = 0;
    BigWideArray name{};
    TextArray icon{};
    uint8_t list = 0;
    uint32_t rid = 0;  // never filled by the extraction
    int32_t show_level = 0;
    int32_t numinlist = 0;
    int64_t offset = 0;
};

// The records of one load: ascending list number, then file order.
using TElemItems = std::vector<TElemList, RecordsAllocator<TElemList>>;

// The stored name up to its first NUL unit.
inline std::u16string_view StoredName(const TElemList& record) {
    const std::u16string_view all(record.name.data(), record.name.size());
    return all.substr(0, all.find(u'\0'));
}

// The icon path bytes up to the first zero byte.
inline std::string_view StoredIcon(const TElemList& record) {
    const std::string_view all(record.icon.data(), record.icon.size());
    return all.substr(0, all.find('\0'));
}

}  // namespace bramtolix
