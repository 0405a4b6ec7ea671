#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "ByteSink.h"

namespace bramtolix {

// A file without a name in the system's temporary folder ($TMPDIR or /tmp;
// on Windows the user's temporary folder), for what is too large to keep in
// memory: appended to, then read back. It goes when the object goes, and
// with the process however that ends.
class ScratchFile : public ByteSink {
  public:
    // Throws FileWriteError naming the temporary folder.
    ScratchFile();
    ~ScratchFile() override;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Appends; throws FileWriteError, the file then holding what it held before.
    void Write(std::string_view bytes) override;
    uint64_t Size() const { return size_; }

    // Gives what was written to `out`, from the start, a megabyte at a time,
    // until `out` answers false; throws FileReadError.
    void ForEachBlock(const std::function<bool(std::string_view)>& out) const;

  private:
    // Reads `length` bytes at `position`, which Write wrote.
    void ReadAt(uint64_t position, char* buffer, size_t length) const;

    intptr_t handle_;
    uint64_t size_ = 0;
};

}  // namespace bramtolix
