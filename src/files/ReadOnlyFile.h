#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "FileError.h"
#include "FileIdentity.h"

namespace bramtolix {

// The little-endian signed 32-bit value in the 4 bytes at `bytes`.
inline int32_t LittleEndianInt32(const unsigned char* bytes) {
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// Which symbolic links on the way to a file are followed.
enum class FollowedLinks {
    Any,      // as the system follows them
    Trusted,  // on POSIX systems only links of the running user's or root's,
              // in every folder of the path (PathWalk.h); elsewhere as Any
};

// What tells whether a file's bytes changed: its size and its modification
// and change times, to the nanosecond where the system keeps them, and its
// count of names.
struct FileStamp {
    int64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;  // moves with every write, and cannot be set back
    int64_t links = 0;
};

// Whether a file stamped `then` and now `now` may have other bytes: another
// size or modification time, or another change time without another count of
// names. A name given or taken away (a hard link made, a file renamed over
// this one, which keeps its bytes) moves the change time too, and is no
// change of the bytes; so does the last name taken away, which the system
// does in more than one step. A hard link made and removed again meanwhile
// counts as a change.
bool MayHaveChanged(const FileStamp& then, const FileStamp& now);

// A regular file opened once for reading only, shared with other readers and
// writers, through which every read of one load goes: a file renamed over the
// name meanwhile is not seen. Opening never waits: a FIFO, a device, a socket
// or a folder is refused at once. Every read is checked: a read that would
// reach past the end of the file answers false and reads nothing. Small reads
// are served from a window of the file kept in memory, so walking many small
// fields costs few calls to the system.
class ReadOnlyFile {
  public:
    // Throws FileReadError with the system's reason (NotFound() when nothing
    // is there), FileRefusal::NotRegular or FileRefusal::ForeignLink.
    explicit ReadOnlyFile(const std::filesystem::path& path,
                          FollowedLinks links = FollowedLinks::Any);
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    FileIdentity Identity() const { return identity_; }

    // The file's size when it was opened.
    int64_t Size() const { return size_; }

    // Whether the open file still has the size and time stamps it had when
    // it was opened: a file rewritten in place since (not renamed over the
    // name, which this handle does not see) answers false. Throws
    // FileReadError when the system cannot tell.
    bool Unchanged() const;

    // For trying out files that change while they are read: `observer` is
    // called before every read from the system, on the thread that reads.
    void ObserveReads(std::function<void()> observer) { observer_ = std::move(observer); }

    // Reads exactly `length` bytes at `position`; false when the file has
    // fewer bytes there (also when it has shrunk since it was opened). Throws
    // FileReadError when the system fails the read.
    bool ReadAt(int64_t position, void* buffer, size_t length) {
        if (length <= kSmallRead && InWindow(position, length)) {
            std::memcpy(buffer, window_.data() + (position - windowStart_), length);
            return true;
        }
        return ReadOutsideWindow(position, buffer, length);
    }

    // Reads exactly `length` bytes at `position` as ReadAt does, but straight
    // from the system, never through the window: several threads may read so
    // at once, as long as none reads any other way meanwhile.
    bool ReadBlockAt(int64_t position, void* buffer, size_t length) const {
        if (!InFile(position, length)) return false;
        if (observer_) observer_();
        return ReadDirect(position, buffer, length);
    }

    // The bytes from `position` on that the window holds, at least `length`
    // of them where the file has them (length at most 64): a view for walking
    // many small fields, valid until the next read. Throws FileReadError when
    // the system fails the read.
    std::span<const unsigned char> Bytes(int64_t position, size_t length);

    // A little-endian signed 32-bit value at `position`, or false.
    bool ReadInt32(int64_t position, int32_t& value) {
        unsigned char bytes[4];
        if (!ReadAt(position, bytes, sizeof bytes)) return false;
        value = LittleEndianInt32(bytes);
        return true;
    }

  private:
    static constexpr size_t kSmallRead = 64;  // reads up to this size go through the window

    bool InWindow(int64_t position, size_t length) const {
        return position >= windowStart_ &&
               static_cast<uint64_t>(position - windowStart_) + length <= windowLength_;
    }
    bool InFile(int64_t position, size_t length) const {
        return position >= 0 && position <= size_ &&
               static_cast<uint64_t>(size_ - position) >= length;
    }
    bool ReadOutsideWindow(int64_t position, void* buffer, size_t length);
    bool ReadDirect(int64_t position, void* buffer, size_t length) const;
    FileStamp Stamp() const;

    std::filesystem::path path_;
    intptr_t handle_;
    FileIdentity identity_;
    int64_t size_ = 0;
    FileStamp stamp_;
    std::function<void()> observer_;
    std::vector<unsigned char> window_;
    int64_t windowStart_ = 0;
    size_t windowBytes_ = 0;  // how much the window reads at a time
    size_t windowLength_ = 0;
};

// The file at `path` opened, or nothing when nothing is there (no file, or a
// link to nothing). Throws FileReadError when a file there cannot be opened.
std::optional<ReadOnlyFile> OpenIfPresent(const std::filesystem::path& path,
                                          FollowedLinks links = FollowedLinks::Any);

}  // namespace bramtolix
