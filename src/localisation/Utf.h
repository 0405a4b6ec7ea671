#pragma once

#include <string>
#include <string_view>

namespace bramtolix {

// UTF-16 is the system's text inside; UTF-8 is what it reads and writes.
// An unpaired surrogate becomes U+FFFD (EF BF BD).
std::string ToUtf8(std::u16string_view text);
void AppendUtf8(std::string& out, std::u16string_view text);

// Invalid UTF-8 sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

// Decimal digits of a number, as UTF-16.
std::u16string DecimalText(long long value);

}  // namespace bramtolix
