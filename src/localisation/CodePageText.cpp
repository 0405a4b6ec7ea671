/*
 * Decodes one text with a decoder of its own; empty input returns before any converter is opened,
 * so it never throws.
 */
#include "CodePageText.h"

namespace bramtolix {

std::u16string DecodeCodePageText(std::string_view bytes, int codePage) {
    std::u16string out;
    if (bytes.empty()) return out;
    CodePageDecoder decoder(codePage);
    decoder.Decode(bytes, out);
    return out;
}

}  // namespace bramtolix
