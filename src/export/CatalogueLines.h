#pragma once

#include <string_view>

#include "ColumnRoute.h"
#include "ElemList.h"
#include "ElementItems.h"
#include "IconColumn.h"
#include "ItemNamesExport.h"
#include "LineBuffer.h"
#include "NameColumn.h"

namespace bramtolix {

// The catalogue's line of one record, in UTF-8: the ID in decimal, the name
// column, the icon column and the list number, joined by "|" and ended by
// CR LF. One object serves a whole export, or one thread of it, so that its
// buffers are made once.
class CatalogueLines {
  public:
    explicit CatalogueLines(const ColumnRoute& route = CurrentColumnRoute())
        : names_(route), icons_(route) {}

    void Put(LineBuffer& out, const TElemList& record);
    // ... of a record's fields read in place (ElementItems.h) in list `list`.
    void Put(LineBuffer& out, const CatalogueFields& fields, int list);

  private:
    void Put(LineBuffer& out, uint32_t id, std::u16string_view nameField,
             std::string_view iconField, int list);

    NameColumn names_;
    IconColumn icons_;
};

// Counts a skipped duplicate and adds its line to the summary's report:
// "\r\n%d - %s (%d list)" with the ID as a signed number and the stored name
// as it is.
void ReportDuplicate(ExportSummary& summary, const TElemList& record);

// Lines gather in memory and go to the file in blocks of about this size.
constexpr size_t kCatalogueBlockBytes = 1 << 20;

}  // namespace bramtolix
