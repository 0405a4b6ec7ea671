#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ColumnRoute.h"
#include "LineBuffer.h"

namespace bramtolix {

// What the name column is worked out in (routes/NameColumnPasses.h), kept
// from one name to the next so that its memory is made once an export.
struct NameColumnBuffers {
    // The name as the colour-code passes leave it, each UTF-16 unit as its
    // own one to three bytes.
    std::string_view text;
    bool surrogates = false;       // whether text holds a unit of a surrogate pair
    std::vector<uint32_t> carets;  // where text holds a code's start, the first caretCount
    size_t caretCount = 0;
    std::vector<uint32_t> codeEnds;  // where the code of each of those ends
    bool lastCodeCut = false;        // the last code has fewer than all its units
    // The bytes behind text and the next text, grown as names need.
    std::vector<char> current;
    std::vector<char> spare;
    std::vector<uint32_t> spareCarets;
};

// The catalogue's name column (ColumnRules.h), by one route. One object
// serves a whole export, or one thread of it.
class NameColumn {
  public:
    explicit NameColumn(const ColumnRoute& route = CurrentColumnRoute()) : route_(route) {}

    // The column of a stored name field written at the end of `out`.
    void Put(LineBuffer& out, std::u16string_view field) { route_.putName(buffers_, out, field); }

  private:
    const ColumnRoute& route_;
    NameColumnBuffers buffers_;
};

}  // namespace bramtolix
