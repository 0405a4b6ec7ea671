#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "CodePageText.h"

namespace bramtolix {

// MultiByteToWideChar turns each invalid sequence into a character of its own
// choosing, unlike the Linux build. So text is converted with invalid
// sequences refused, which is the whole text at once in the usual case, and
// text that holds one is taken a character at a time, with the Linux build's
// rule for what is invalid:
//   - a lead byte and the byte after it are one character when the system
//     converts the pair;
//   - otherwise the lead byte alone becomes U+FFFD, and the next byte is read
//     afresh (a lead byte at the end becomes U+FFFD as well);
//   - any other byte is one character, or U+FFFD when the system has none.
// Byte 0xFF of code page 936 is U+F8F5 in Windows' table and in ICU's, but
// Wine's table leaves it out; it is given here, so both systems agree.

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// Single bytes that some systems' tables leave out.
struct SingleByte {
    int codePage;
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByte kLeftOut[] = {{936, 0xFF, u'\uF8F5'}};

char16_t LeftOutOrReplacement(int codePage, unsigned char byte) {
    for (const SingleByte& single : kLeftOut) {
        if (single.codePage == codePage && single.byte == byte) return single.unit;
    }
    return kReplacement;
}

[[noreturn]] void ThrowConversionError(int codePage, DWORD error) {
    throw std::runtime_error("Cannot convert text of code page " + std::to_string(codePage) + ": " +
                             std::system_category().message(static_cast<int>(error)));
}

// The units of `bytes` appended to `out`; false when the bytes hold an
// invalid sequence (nothing is appended then).
bool AppendConverted(int codePage, std::string_view bytes, std::u16string& out) {
    const size_t start = out.size();
    // No byte of a code page decodes to more than two units.
    out.resize(start + 2 * bytes.size());
    const int length = MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS,
                                           bytes.data(), static_cast<int>(bytes.size()),
                                           reinterpret_cast<wchar_t*>(out.data() + start),
                                           static_cast<int>(out.size() - start));
    if (length == 0) {
        out.resize(start);
        const DWORD error = GetLastError();
        if (error == ERROR_NO_UNICODE_TRANSLATION) return false;
        ThrowConversionError(codePage, error);
    }
    out.resize(start + static_cast<size_t>(length));
    return true;
}

void AppendCharacterwise(int codePage, std::string_view bytes, std::u16string& out) {
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<BYTE>(bytes[i]);
        if (IsDBCSLeadByteEx(static_cast<UINT>(codePage), byte)) {
            if (i + 1 < bytes.size() && AppendConverted(codePage, bytes.substr(i, 2), out)) {
                i += 2;
            } else {
                out.push_back(kReplacement);
                i += 1;
            }
            continue;
        }
        if (!AppendConverted(codePage, bytes.substr(i, 1), out))
            out.push_back(LeftOutOrReplacement(codePage, byte));
        i += 1;
    }
}

}  // namespace

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {
    if (codePage <= 0 || !IsValidCodePage(static_cast<UINT>(codePage)))
        ThrowConversionError(codePage, ERROR_INVALID_PARAMETER);
}

CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::Decode(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (bytes.empty()) return;
    if (bytes.size() > INT_MAX / 2) ThrowConversionError(codePage_, ERROR_ARITHMETIC_OVERFLOW);
    if (AppendConverted(codePage_, bytes, out)) return;
    AppendCharacterwise(codePage_, bytes, out);
}

}  // namespace bramtolix
