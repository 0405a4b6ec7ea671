#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bramtolix {

// A file that exists but cannot be opened or read; the message names the file
// and the system's reason.
class ElementFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An element file opened for reading only, shared with other readers and
// writers. Every read is checked: a read that would reach past the end of the
// file answers false and reads nothing. Small reads are served from a window
// of the file kept in memory, so walking many small fields costs few calls.
class ElementFile {
  public:
    explicit ElementFile(const std::filesystem::path& path);  // throws ElementFileError
    ~ElementFile();
    ElementFile(const ElementFile&) = delete;
    ElementFile& operator=(const ElementFile&) = delete;

    // The file's size when it was opened.
    int64_t Size() const { return size_; }

    // Reads exactly `length` bytes at `position`; false when the file has
    // fewer bytes there (also when it has shrunk since it was opened).
    bool ReadAt(int64_t position, void* buffer, size_t length);

    // A little-endian signed 32-bit value at `position`, or false.
    bool ReadInt32(int64_t position, int32_t& value);

  private:
    bool ReadDirect(int64_t position, void* buffer, size_t length);

    std::filesystem::path path_;
    intptr_t handle_ = -1;
    int64_t size_ = 0;
    std::vector<unsigned char> window_;
    int64_t windowStart_ = 0;
    size_t windowLength_ = 0;
};

}  // namespace bramtolix
