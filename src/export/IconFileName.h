#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "CodePageText.h"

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

    std::u16string Name(std::string_view storedIcon);

    // The icon column appended to `out` as UTF-8. Element files give the same
    // few icons to thousands of records, so the column of each icon path met
    // is kept (up to kMaxKeptPaths of them) and copied the next time.
    void AppendUtf8(std::string& out, std::string_view storedIcon);

    static constexpr size_t kMaxKeptPaths = 4096;

  private:
    // Lets the kept columns be looked up by a view of the bytes.
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const {
            return std::hash<std::string_view>{}(bytes);
        }
    };

    void AppendConverted(std::string& out, std::string_view fileBytes);
    // Leaves the column of `fileBytes` in column_.
    void DecodeColumn(std::string_view fileBytes);

    CodePageDecoder decoder_;
    std::u16string decoded_;
    std::u16string column_;
    std::unordered_map<std::string, std::string, BytesHash, std::equal_to<>> utf8ByPath_;
};

}  // namespace bramtolix
