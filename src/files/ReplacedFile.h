#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "FileIdentity.h"
#ifndef _WIN32
#include "PathWalk.h"
#endif

namespace bramtolix {

// The file that a replacement takes the place of, found before anything is
// written:
// - a symbolic link of the running user's own (or root's) is followed, link by
//   link, and the file it leads to is the target (a link that leads nowhere is
//   replaced itself);
// - a link that belongs to another user is refused with FileRefusal::ForeignLink
//   and nothing behind it is touched: whoever may write a folder could plant
//   one there to have another user's file replaced;
// - a target that exists must be a regular file: a folder, FIFO, device or
//   socket is refused with FileRefusal::NotRegular, without being opened.
// On POSIX systems the target's folder is held open, so the name found is the
// one replaced even when the path's folders are renamed meanwhile.
class ReplacedFile {
  public:
    // Throws FileWriteError naming `target`.
    explicit ReplacedFile(const std::filesystem::path& target);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // What is known of the file that is there now, when there is one.
    struct Existing {
        FileIdentity identity;
        unsigned mode = 0;  // permission bits
        unsigned owner = 0;
        unsigned group = 0;
    };
    const std::optional<Existing>& Current() const { return existing_; }

    bool Replaces(const FileIdentity& identity) const {
        return existing_ && existing_->identity == identity;
    }

    // The target's full path as AbsolutePath makes it (Windows) or its path
    // along the links followed (POSIX), and its name in Folder() (POSIX).
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Name() const { return name_; }
#ifndef _WIN32
    // The target's folder, opened for the *at calls only.
    int Folder() const {
        return folder_.Fd();
    }
#else
    int Folder() const {
        return -1;
    }
#endif

  private:
    void Find(const std::filesystem::path& target);

    std::filesystem::path path_;
    std::string name_;
#ifndef _WIN32
    FolderHandle folder_;
#endif
    std::optional<Existing> existing_;
};

}  // namespace bramtolix
