#pragma once

#include <string_view>

#include "ColumnRoute.h"
#include "IconColumnTable.h"
#include "LineBuffer.h"

namespace bramtolix {

// The catalogue's icon column (ColumnRules.h), by one route and the code
// page's table.
class IconColumn {
  public:
    explicit IconColumn(const ColumnRoute& route = CurrentColumnRoute())
        : route_(route), table_(IconColumnTable::CodePage936()) {}

    // The column of a stored icon field written at the end of `out`.
    void Put(LineBuffer& out, std::string_view field) const { route_.putIcon(table_, out, field); }

  private:
    const ColumnRoute& route_;
    const IconColumnTable& table_;
};

}  // namespace bramtolix
