/*
 * Resolves a path one component at a time from open folder handles, so the owner of each link met
 * can be checked before its text is walked. Walker keeps a queue of the components still to walk,
 * the folder reached so far, and the path as walked for messages. A link's text is pushed in front
 * of what remains, and an absolute link restarts the walk at the root. WalkToName enters every
 * component but the last and answers the last as a name in its folder; WalkToFolder enters them
 * all. Failures throw the read or write error that PathWalk asks for.
 */
#include "PathWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "FileError.h"

namespace bramtolix {

namespace fs = std::filesystem;

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so only one of the two handles closes the descriptor.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

namespace {

// Counted across the whole walk, not per folder, so links that lead in a circle end with
// too_many_symbolic_link_levels.
constexpr int kMaxLinks = 40;
constexpr mode_t kNewFolderMode = 0700;

// Opens the folder `name` in `at` for the *at calls, never through a link: a
// name that is a link (even one put there since it was looked at) fails.
int OpenFolderAt(int at, const char* name) {
    return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool EndsWithSeparator(const fs::path& path) {
    // True for "a/b/", whose last element is empty; false for "/" alone, which has no relative
    // path and is refused later, when nothing is left to walk.
    return !path.empty() && !path.has_filename() && path.has_relative_path();
}

class Walker {
  public:
    Walker(const fs::path& path, const PathWalk& walk) : walk_(walk) {
        StartAt(path.is_absolute());
        Push(path);
    }

    bool Done() const { return rest_.empty(); }
    bool AtLast() const { return rest_.size() == 1; }
    std::string Take() {
        std::string component = std::move(rest_.front());
        rest_.pop_front();
        return component;
    }

    // Steps into the folder `component` of the current one: a link there is
    // checked and its text walked instead.
    void Enter(const std::string& component) {
        if (component == ".") return;
        if (component == "..") return MoveTo(OpenFolderAt(folder_.Fd(), ".."), "..");
        struct stat info {};
        if (!Look(component, info)) {
            // Any error other than a missing name fails, as does a missing name unless folders are
            // to be made.
            if (errno != ENOENT || walk_.missing != PathWalk::Missing::CreateFolders) Fail();
            // EEXIST means the folder appeared after it was looked at; the second Look then checks
            // whatever is there now.
            if (::mkdirat(folder_.Fd(), component.c_str(), kNewFolderMode) != 0 &&
                errno != EEXIST) {
                FailToMake(component);
            }
            if (!Look(component, info)) FailToMake(component);
        }
        // The current folder stays put, so a relative link's text is walked from the folder that
        // holds the link.
        if (S_ISLNK(info.st_mode)) return Follow(component, info);
        if (!S_ISDIR(info.st_mode)) {
            // Set so that FailToMake, which reads the last system error, reports "not a
            // directory".
            errno = ENOTDIR;
            FailToMake(component);
        }
        MoveTo(OpenFolderAt(folder_.Fd(), component.c_str()), component);
    }

    // The last component, as WalkToName answers it.
    std::optional<NameInFolder> Reach(const std::string& component) {
        if (component == "." || component == "..") {
            Fail(std::make_error_code(std::errc::is_a_directory));
        }
        struct stat info {};
        if (!Look(component, info)) {
            // A missing last name is answered as found, so the caller can create it in the folder
            // held.
            if (errno != ENOENT) Fail();
            return Found(component);
        }
        if (!S_ISLNK(info.st_mode)) return Found(component);
        CheckOwner(component, info);
        struct stat behind {};
        // A lookup that follows the link tells a dangling link apart; any other failure falls
        // through to Follow, whose walk then reports it.
        if (::fstatat(folder_.Fd(), component.c_str(), &behind, 0) != 0 && errno == ENOENT) {
            return Found(component);  // a link that leads nowhere is the name itself
        }
        // No name yet: WalkToName goes on with the link's components, which Follow put first in
        // the queue.
        Follow(component, info);
        return std::nullopt;
    }

    FolderHandle TakeFolder() { return std::move(folder_); }

    [[noreturn]] void Fail(std::error_code code = LastSystemError(),
                           const std::string& reason = {}) const {
        if (walk_.forWriting) throw FileWriteError(walk_.shown, code, reason);
        throw FileReadError(walk_.shown, code, reason);
    }

  private:
    // A folder that is to be made names itself, as the one that could not be.
    [[noreturn]] void FailToMake(const std::string& component) const {
        const std::error_code code = LastSystemError();
        if (walk_.missing != PathWalk::Missing::CreateFolders) Fail(code);
        // When folders are being made, a failure is always a write error, and it names the folder
        // that could not be made.
        throw FileWriteError(reached_ / component, code);
    }

    bool Look(const std::string& component, struct stat& info) const {
        return ::fstatat(folder_.Fd(), component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

    NameInFolder Found(const std::string& component) {
        return {std::move(folder_), component, reached_ / component};
    }

    void StartAt(bool root) {
        // The starting folder itself is opened without O_NOFOLLOW; only the components after it
        // are checked.
        MoveTo(::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), {});
        reached_ = root ? fs::path("/") : fs::path();
    }

    void MoveTo(int fd, const fs::path& component) {
        // The error reported is the one the failed open left.
        if (fd < 0) Fail();
        folder_ = FolderHandle(fd);
        reached_ /= component;
    }

    // The components of `path` go first, before what is left.
    void Push(const fs::path& path) {
        std::vector<std::string> components;
        for (const fs::path& element : path.relative_path()) {
            // Empty elements are skipped, such as the one after the trailing separator of "a/b/".
            if (!element.empty()) components.push_back(element.string());
        }
        // Walking "x/y" where x is a link to "p/q" leaves p, q, y in the queue.
        rest_.insert(rest_.begin(), components.begin(), components.end());
    }

    void CheckOwner(const std::string& component, const struct stat& info) const {
        if (info.st_uid == ::geteuid() || info.st_uid == 0) return;
        const fs::path link = reached_ / component;
        // A link that is the given path itself is called "it", since the message already names it.
        const std::string which = link == walk_.shown ? "it" : "\"" + ShownPath(link) + "\"";
        Fail(FileRefusal::ForeignLink, which + " is a symbolic link of another user (uid " +
                                           std::to_string(info.st_uid) +
                                           "), so nothing behind it was touched");
    }

    void Follow(const std::string& component, const struct stat& info) {
        CheckOwner(component, info);
        if (++links_ > kMaxLinks)
            Fail(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path text = LinkText(component);
        if (text.is_absolute()) StartAt(true);
        Push(text);
    }

    std::string LinkText(const std::string& component) const {
        // readlinkat does not say when it cut the text short, so a result that fills the buffer is
        // retried with double the room: 256, then 512.
        std::vector<char> text(256);
        for (;;) {
            const ssize_t length =
                ::readlinkat(folder_.Fd(), component.c_str(), text.data(), text.size());
            if (length < 0) Fail();
            if (static_cast<size_t>(length) < text.size()) {
                return std::string(text.data(), static_cast<size_t>(length));
            }
            text.resize(text.size() * 2);
        }
    }

    const PathWalk& walk_;
    std::deque<std::string> rest_;
    FolderHandle folder_;
    fs::path reached_;
    int links_ = 0;
};

}  // namespace

NameInFolder WalkToName(const fs::path& path, const PathWalk& walk) {
    Walker walker(path, walk);
    if (path.empty() || EndsWithSeparator(path)) {
        walker.Fail(std::make_error_code(std::errc::is_a_directory));
    }
    for (;;) {
        // Nothing left for a last name, as for "/" or a link whose text is "/": the path names a
        // folder.
        if (walker.Done()) walker.Fail(std::make_error_code(std::errc::is_a_directory));
        if (!walker.AtLast()) {
            walker.Enter(walker.Take());
            continue;
        }
        // After a followed link the loop goes on until a plain name is reached.
        if (std::optional<NameInFolder> found = walker.Reach(walker.Take()))
            return std::move(*found);
    }
}

FolderHandle WalkToFolder(const fs::path& path, const PathWalk& walk) {
    Walker walker(path, walk);
    while (!walker.Done()) walker.Enter(walker.Take());
    return walker.TakeFolder();
}

}  // namespace bramtolix
