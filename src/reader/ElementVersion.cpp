/*
 * Reads the file's first byte as its version and, when the version table has a row for that exact
 * version, stores the row in the layout and scans the file's lists with it.
 */
#include "ElementVersion.h"

#include "ElemLang.h"
#include "ReadOnlyFile.h"
#include "Utf.h"

namespace bramtolix {

bool ReadElementVersion(ReadOnlyFile& file, int& version, MessageSink& messages) {
    unsigned char versionByte = 0;
    if (!file.ReadAt(0, &versionByte, 1)) {
        messages.ShowMessage(ElemLang->GetText(u"E_EmptyFile"));
        return false;
    }
    version = versionByte;
    return true;
}

bool SelectVersionLayout(ReadOnlyFile& file, int& version, ElementLayout& layout,
                         MessageSink& messages) {
    if (!ReadElementVersion(file, version, messages)) return false;
    // An unknown version ends the load before the layout's row is set or any list is scanned.
    const VersionLayout* row = FindVersionLayout(version);
    if (row == nullptr) {
        messages.ShowMessage(ElemLang->GetText(u"E_UnkFileVer") + u": " + DecimalText(version));
        return false;
    }
    layout.versionRow = row;
    return ScanListLayout(file, *row, layout.ListInfo, messages);
}

}  // namespace bramtolix
