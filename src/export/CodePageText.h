#pragma once

#include <string>
#include <string_view>

struct UConverter;

namespace bramtolix {

// Converts 8-bit text of one Windows code page to UTF-16. The converter is
// opened once and reused for every text. Bytes that are not valid in the code
// page become U+FFFD.
class CodePageDecoder {
  public:
    // Throws std::runtime_error when the system has no converter for it.
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Replaces `out` by the UTF-16 text of `bytes`.
    void Decode(std::string_view bytes, std::u16string& out);

  private:
    int codePage_;
    UConverter* converter_;
};

// The UTF-16 text of `bytes` in `codePage`; empty input gives an empty text.
std::u16string DecodeCodePageText(std::string_view bytes, int codePage);

}  // namespace bramtolix
