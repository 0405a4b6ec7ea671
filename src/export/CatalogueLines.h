#pragma once

#include <string_view>

#include "ElemList.h"
#include "ElementItems.h"
#include "IconFileName.h"
#include "ItemNameText.h"
#include "ItemNamesExport.h"
#include "LineBuffer.h"

namespace bramtolix {

// The catalogue's line of one record, in UTF-8: the ID in decimal, the name
// column, the icon column and the list number, joined by "|" and ended by
// CR LF. One object serves a whole export, or one thread of it, so that its
// buffers are made once.
class CatalogueLines {
  public:
    void Put(LineBuffer& out, const TElemList& record);
    // ... of a record's fields read in place (ElementItems.h) in list `list`.
    void Put(LineBuffer& out, const CatalogueFields& fields, int list);

  private:
    void Put(LineBuffer& out, uint32_t id, std::u16string_view storedName,
             std::string_view storedIcon, int list);

    DisplayNames names_;
    IconFileNames icons_;
};

// A stored text field up to its first NUL (all of it when it holds none),
// found a block at a time.
std::u16string_view UpToNul(std::u16string_view field);
std::string_view UpToNul(std::string_view field);

// The record's stored name (StoredName in ElemList.h), up to its first NUL
// (UpToNul).
std::u16string_view NameOf(const TElemList& record);

// The record's stored icon path (StoredIcon in ElemList.h), up to its first
// NUL (UpToNul).
std::string_view IconOf(const TElemList& record);

// Counts a skipped duplicate and adds its line to the summary's report:
// "\r\n%d - %s (%d list)" with the ID as a signed number and the stored name
// as it is.
void ReportDuplicate(ExportSummary& summary, const TElemList& record);

// Lines gather in memory and go to the file in blocks of about this size.
constexpr size_t kCatalogueBlockBytes = 1 << 20;

}  // namespace bramtolix
