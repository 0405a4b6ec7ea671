#include "ElementVersion.h"

#include <system_error>

#include "ElemLang.h"
#include "ElementFile.h"
#include "Utf.h"

namespace bramtolix {

bool ReadElementVersion(const std::filesystem::path& path, int& version, MessageSink& messages) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    ElementFile file(path);
    unsigned char versionByte = 0;
    if (!file.ReadAt(0, &versionByte, 1)) {
        messages.ShowMessage(ElemLang->GetText(u"E_EmptyFile"));
        return false;
    }
    version = versionByte;
    return true;
}

bool SelectVersionLayout(const std::filesystem::path& path, int& version, ElementLayout& layout,
                         MessageSink& messages) {
    if (!ReadElementVersion(path, version, messages)) return false;
    const VersionLayout* row = FindVersionLayout(version);
    if (row == nullptr) {
        messages.ShowMessage(ElemLang->GetText(u"E_UnkFileVer") + u": " + DecimalText(version));
        return false;
    }
    layout.version = row;
    return ScanListLayout(path, *row, layout.ListInfo, messages);
}

}  // namespace bramtolix
