#pragma once

#include <string>
#include <string_view>

#ifndef _WIN32
struct UConverter;
#endif

namespace bramtolix {

// Converts 8-bit text of one Windows code page to UTF-16: with ICU on Linux,
// with the system's own conversion on Windows, giving the same units for every
// byte string. The converter is opened once and reused for every text. A byte
// that begins no valid character becomes U+FFFD, and the byte after it is read
// afresh.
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
#ifndef _WIN32
    UConverter* converter_;
#endif
};

// The UTF-16 text of `bytes` in `codePage`; empty input gives an empty text.
std::u16string DecodeCodePageText(std::string_view bytes, int codePage);

}  // namespace bramtolix
