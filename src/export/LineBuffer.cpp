#include "LineBuffer.h"

#include <algorithm>
#include <utility>

namespace bramtolix {

// Out of line, so that Room stays small enough to be inlined everywhere. Only
// the bytes written are copied, and the new ones are left as they come.
void LineBuffer::Grow(size_t bytes) {
    const size_t capacity = std::max(2 * capacity_, used_ + bytes);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(grown.get(), bytes_.get(), used_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace bramtolix
