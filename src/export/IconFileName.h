#pragma once

#include <string>
#include <string_view>

#include "CodePageText.h"
#include "IconColumnTable.h"
#include "LineBuffer.h"

namespace bramtolix {

// Icon paths in element files are text of code page 936.
constexpr int kIconCodePage = 936;

// The bytes of the file name in a stored icon path: those after its last "\"
// or ":" byte, all of them when it has neither. The split is made on the raw
// bytes, so the second byte of a two-byte character counts too.
std::string_view IconFileBytes(std::string_view storedIcon);

// The catalogue's icon column: the file name of a stored icon path, decoded
// and lower-cased by the simple Unicode mapping, with "_" in place of each
// "|", "<", ">", '"' and character below U+0020 (no Windows file name holds
// them), so that the column neither splits the catalogue's line nor brings
// markup into the web page. One object serves a whole export, so its converter
// and buffers are made once.
class IconFileNames {
  public:
    IconFileNames();

    // The column step by step: decoded by the system's converter, then
    // lower-cased a character at a time.
    std::u16string Name(std::string_view storedIcon);

    // The same column written to `out` as UTF-8, by the table of the code
    // page (IconColumnTable.h), which gives the same characters.
    void PutUtf8(LineBuffer& out, std::string_view storedIcon) const;
    // ... appended to `out`.
    void AppendUtf8(std::string& out, std::string_view storedIcon) const;

  private:
    CodePageDecoder decoder_;
    const IconColumnTable& table_;
    std::u16string decoded_;
    std::u16string column_;
};

}  // namespace bramtolix
