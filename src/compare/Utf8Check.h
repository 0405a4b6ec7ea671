#pragma once

#include <string_view>

namespace bramtolix {

// Whether `bytes` are well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

}  // namespace bramtolix
