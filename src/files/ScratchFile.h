#pragma once

#include <cstddef>
#include <cstdint>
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

    // Reads `length` bytes at `position`, which Append wrote; throws
    // FileReadError.
    void ReadAt(uint64_t position, char* buffer, size_t length) const;

  private:
    intptr_t handle_;
    uint64_t size_ = 0;
};

}  // namespace bramtolix
