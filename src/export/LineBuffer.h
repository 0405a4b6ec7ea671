#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace bramtolix {

// Bytes of the catalogue gathered in memory, written through plain pointers:
// Room makes room and answers where the bytes go, Done says where they ended.
// Unlike std::string::resize, making room fills nothing in; the memory grows
// now and then and is kept.
class LineBuffer {
  public:
    // Room for `bytes` more bytes, at the end of what was written.
    char* Room(size_t bytes) {
        if (capacity_ - used_ < bytes) Grow(bytes);
        return bytes_.get() + used_;
    }

    // What was written up to `end` (inside the room last made) is kept.
    void Done(const char* end) { used_ = static_cast<size_t>(end - bytes_.get()); }

    void Append(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    // The byte at `offset` (at most Size()), to be rewritten in place.
    char* At(size_t offset) { return bytes_.get() + offset; }

    std::string_view View() const { return {bytes_.get(), used_}; }
    size_t Size() const { return used_; }
    // Keeps only the first `size` bytes (at most Size()).
    void Cut(size_t size) { used_ = size; }
    void Clear() { used_ = 0; }

  private:
    void Grow(size_t bytes);

    std::unique_ptr<char[]> bytes_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

}  // namespace bramtolix
