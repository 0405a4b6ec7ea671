/*
 * Implements CodePageDecoder with ICU: the constructor opens one converter, Decode converts each
 * text through it, and the destructor closes it.
 */
#include <unicode/ucnv.h>

#include <stdexcept>

#include "CodePageText.h"

namespace bramtolix {

namespace {

[[noreturn]] void ThrowConversionError(int codePage, UErrorCode error) {
    throw std::runtime_error("Cannot convert text of code page " + std::to_string(codePage) + ": " +
                             u_errorName(error));
}

}  // namespace

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {
    UErrorCode error = U_ZERO_ERROR;
    // The ICU name is built from the number: 1252 gives "windows-1252". A name ICU does not know
    // fails here and throws.
    converter_ = ucnv_open(("windows-" + std::to_string(codePage)).c_str(), &error);
    if (U_FAILURE(error)) ThrowConversionError(codePage, error);
}

CodePageDecoder::~CodePageDecoder() {
    ucnv_close(converter_);
}

void CodePageDecoder::Decode(std::string_view bytes, std::u16string& out) {
    // No byte of a code page decodes to more than two units.
    out.resize(2 * bytes.size());
    UErrorCode error = U_ZERO_ERROR;
    // The converter writes into the buffer sized above and returns the count of units it produced.
    const int32_t length = ucnv_toUChars(converter_, out.data(), static_cast<int32_t>(out.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    if (U_FAILURE(error)) ThrowConversionError(codePage_, error);
    // Trimming to that count drops the unused part of the two-units-per-byte buffer.
    out.resize(static_cast<size_t>(length));
}

}  // namespace bramtolix
