#include "LineBuffer.h"

#include <algorithm>

namespace bramtolix {

// Out of line, so that Room stays small enough to be inlined everywhere.
void LineBuffer::Grow(size_t bytes) {
    bytes_.resize(std::max(2 * bytes_.size(), used_ + bytes));
}

}  // namespace bramtolix
