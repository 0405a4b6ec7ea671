#pragma once

#include <filesystem>
#include <string>

namespace bramtolix {

// A folder held open, closed when the object goes. POSIX only.
class FolderHandle {
  public:
    FolderHandle() = default;
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// Where a path leads, found one component at a time from a folder handle, so
// that no symbolic link in any folder of the path is followed unchecked:
// - a link that belongs to the running user, or to root (the system's own,
//   such as /var/www -> /srv/www), is read and followed;
// - a link of anyone else is refused with FileRefusal::ForeignLink, naming
//   it: whoever may write a folder on the way could plant one there to lead
//   the walk into a folder of another user's;
// - every folder is opened from the one before without following a link, so
//   a folder swapped for a link meanwhile is refused, not followed.
// Errors name `shown`, the path as the caller gave it, as FileReadError or
// FileWriteError (`forWriting`); a folder that could not be made names
// itself. POSIX only.
struct PathWalk {
    // How the walk meets a name that is not there.
    enum class Missing {
        Fail,           // the system's "no such file or directory"
        CreateFolders,  // a missing folder is made, mode 0700
    };

    std::filesystem::path shown;
    bool forWriting = false;
    Missing missing = Missing::Fail;
};

// The folder that holds the file `path` names, and the file's name in it. A
// last component that is a link is followed by the same rule; a link of the
// user's own (or root's) that leads nowhere is the name itself. Nothing need
// exist under the last name.
struct NameInFolder {
    FolderHandle folder;  // opened with O_PATH: for the *at calls only
    std::string name;
    std::filesystem::path reached;  // the name's path along the links followed, for messages
};
NameInFolder WalkToName(const std::filesystem::path& path, const PathWalk& walk);

// The folder `path` names, every component of it a folder.
FolderHandle WalkToFolder(const std::filesystem::path& path, const PathWalk& walk);

}  // namespace bramtolix
