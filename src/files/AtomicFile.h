#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "ByteSink.h"

#include "FileError.h"
#include "FileIdentity.h"
#include "ReplacedFile.h"

namespace bramtolix {

// Replaces a file whole or not at all, safely in a folder that others may
// write:
// - The target is found first (ReplacedFile): a symbolic link of the running
//   user's own is followed (its file is replaced, the link stays); a link of
//   another user, or anything but a regular file, is refused before anything
//   is touched.
// - The bytes go to a temporary file in the target's folder. On Linux it has
//   no name until it is complete; elsewhere, and on file systems without
//   unnamed files, it has a short name of its own, which an interrupting
//   SIGINT, SIGTERM, SIGHUP or SIGQUIT removes. It can never be a link.
// - An existing target's permission bits carry over (never setuid, setgid or
//   sticky), and so do its owner and group where the user may give them. Root
//   that may not give them (a user namespace, root squashed on a share) still
//   replaces the file, and OwnerNotKept says what was lost.
// - Commit flushes the file to disk and renames it over the target. A failure
//   anywhere, or an AtomicFile dropped without Commit, leaves no temporary
//   file and the target exactly as it was.
class AtomicFile : public ByteSink {
  public:
    struct Options {
        // The file holds at most this many bytes: a write past it stores the
        // part that fits and then fails as on a full disk (for trying out
        // failing writes).
        uint64_t capacity = std::numeric_limits<uint64_t>::max();
        // A named temporary file even where an unnamed one could be had (for
        // trying out the way other systems take).
        bool namedTemporary = false;
    };

    // Finds the target and creates the temporary file; throws FileWriteError.
    explicit AtomicFile(const std::filesystem::path& target);
    AtomicFile(const std::filesystem::path& target, const Options& options);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // True when Commit would replace the file with this identity.
    bool Replaces(const FileIdentity& identity) const { return target_.Replaces(identity); }

    // Appends bytes to the temporary file; throws FileWriteError. Callers pass
    // big blocks: every call goes to the system.
    void Write(std::string_view bytes) override;

    // Flushes the temporary file to disk and gives it the target's name;
    // throws FileWriteError.
    void Commit();

    // What of the replaced file could not be carried over, for a warning:
    // empty when everything was, or when no file was replaced.
    const std::string& OwnerNotKept() const { return ownerNotKept_; }

  private:
    void CreateTemporary();
    void CreateNamedTemporary();
    // Gives the temporary file a short name of its own in the target's folder:
    // `make(name)` makes the file under that name, or answers false with the
    // system's error set; a name another file holds is passed over.
    template <typename Make>
    void TakeTemporaryName(Make make);
    void TakeOverOwnerAndMode();
    void NoteOwnerNotKept(const ReplacedFile::Existing& existing, std::error_code error);
    void WriteToSystem(std::string_view bytes);
    void Flush();
    void NameTemporary();
    void ReplaceTarget();
    void Discard() noexcept;
    [[noreturn]] void Fail(std::error_code error);

    std::filesystem::path shownName_;  // as the caller gave it, for messages
    ReplacedFile target_;
    Options options_;
    intptr_t handle_;
    std::string temporaryName_;  // in the target's folder; empty while it has no name
    int cleanupSlot_ = -1;
    std::string ownerNotKept_;
    uint64_t written_ = 0;
    bool committed_ = false;
};

// Replaces the file at `target` by `bytes`, whole or not at all; throws
// FileWriteError.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace bramtolix
