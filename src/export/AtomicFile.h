#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bramtolix {

// A file that cannot be created or written; the message names the file and
// gives the system's description of the failure.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Replaces a file whole or not at all. The bytes go to a temporary file in the
// target's folder; Commit flushes it to disk and renames it over the target.
// A failure anywhere, or an AtomicFile dropped without Commit, removes the
// temporary file and leaves the target exactly as it was. A target that is a
// symbolic link is followed: the file it points to is replaced, the link stays.
// An existing target's permission bits carry over to the new file.
class AtomicFile {
  public:
    static constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

    // Creates the temporary file; throws FileWriteError. `capacity` makes the
    // file hold at most that many bytes: a write past it stores the part that
    // fits and then fails as on a full disk (for trying out failing writes).
    explicit AtomicFile(const std::filesystem::path& target, uint64_t capacity = kNoLimit);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes to the temporary file; throws FileWriteError. Callers pass
    // big blocks: every call goes to the system.
    void Write(std::string_view bytes);

    // Flushes the temporary file to disk and renames it over the target;
    // throws FileWriteError.
    void Commit();

  private:
    void CreateTemporary();
    void WriteToSystem(std::string_view bytes);
    void FlushAndClose();
    void ReplaceTarget();
    void Discard() noexcept;
    [[noreturn]] void Fail(const std::string& reason);

    std::filesystem::path shownName_;  // as the caller gave it, for messages
    std::filesystem::path target_;     // the file that is replaced
    std::filesystem::path temporary_;
    intptr_t handle_ = -1;
    uint64_t capacity_;
    uint64_t written_ = 0;
    bool committed_ = false;
};

// Replaces the file at `target` by `bytes`, whole or not at all; throws
// FileWriteError.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace bramtolix
