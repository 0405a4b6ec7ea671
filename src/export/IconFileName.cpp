#include "IconFileName.h"

#include "Utf.h"

namespace bramtolix {

std::string_view IconFileBytes(std::string_view storedIcon) {
    size_t start = storedIcon.size();
    while (start > 0 && storedIcon[start - 1] != '\\' && storedIcon[start - 1] != ':') --start;
    return storedIcon.substr(start);
}

IconFileNames::IconFileNames() : decoder_(kIconCodePage), table_(IconColumnTable::CodePage936()) {}

std::u16string IconFileNames::Name(std::string_view storedIcon) {
    decoder_.Decode(IconFileBytes(storedIcon), decoded_);
    column_.clear();
    for (size_t at = 0; at < decoded_.size();) {
        AppendUtf16(column_, IconColumnCharacter(NextCodePoint(decoded_, at)));
    }
    return column_;
}

void IconFileNames::AppendUtf8(std::string& out, std::string_view storedIcon) {
    const std::string_view fileBytes = IconFileBytes(storedIcon);
    const size_t start = out.size();
    out.resize(start + IconColumnTable::kMostBytesPerByte * fileBytes.size() +
               IconColumnTable::kSlackBytes);
    const char* end = table_.Put(out.data() + start, fileBytes);
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace bramtolix
