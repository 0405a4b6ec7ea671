#include "ReplacedFile.h"

#include "FileError.h"

#ifdef _WIN32
#include <windows.h>

#include "SystemPath.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "FileKind.h"
#endif

namespace bramtolix {

ReplacedFile::ReplacedFile(const std::filesystem::path& target) {
    Find(target);
}

#ifdef _WIN32

namespace {

std::filesystem::path FollowLinks(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) return target;
    std::filesystem::path resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

}  // namespace

ReplacedFile::~ReplacedFile() = default;

void ReplacedFile::Find(const std::filesystem::path& target) {
    // Writing to a device acts on it, or waits (the console): a device's name
    // is refused before anything is opened.
    if (NamesDevice(target)) {
        throw FileWriteError(target, FileRefusal::NotRegular, "not a regular file (a device)");
    }
    const std::filesystem::path followed = FollowLinks(target);
    std::error_code notAbsolute;
    path_ = AbsolutePath(followed, notAbsolute);
    if (notAbsolute) path_ = followed;
    name_ = path_.filename().string();
    const std::filesystem::path callPath = SystemCallPath(path_);
    const DWORD attributes = GetFileAttributesW(callPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        throw FileWriteError(target, {static_cast<int>(error), std::system_category()});
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileWriteError(target, FileRefusal::NotRegular, "not a regular file (a folder)");
    }
    HANDLE h =
        CreateFileW(callPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileWriteError(target, LastSystemError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) && GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    if (!known) throw FileWriteError(target, FileRefusal::NotRegular);
    existing_ = Existing{
        {info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow}};
}

#else

namespace {

constexpr int kMaxLinks = 40;

std::string LinkText(int folder, const std::string& name, const std::filesystem::path& target) {
    std::vector<char> text(256);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0) throw FileWriteError(target, LastSystemError());
        if (static_cast<size_t>(length) < text.size()) {
            return std::string(text.data(), static_cast<size_t>(length));
        }
        text.resize(text.size() * 2);
    }
}

std::string ForeignLinkReason(const std::filesystem::path& link,
                              const std::filesystem::path& target, unsigned owner) {
    const std::string which = link == target ? "it" : "\"" + ShownPath(link) + "\"";
    return which + " is a symbolic link of another user (uid " + std::to_string(owner) +
           "), so nothing behind it was touched";
}

}  // namespace

ReplacedFile::~ReplacedFile() {
    if (folder_ >= 0) ::close(folder_);
}

void ReplacedFile::Find(const std::filesystem::path& target) {
    std::filesystem::path current = target;
    for (int links = 0;; ++links) {
        if (links > kMaxLinks) {
            throw FileWriteError(target,
                                 std::make_error_code(std::errc::too_many_symbolic_link_levels));
        }
        if (folder_ >= 0) ::close(folder_);
        const std::filesystem::path folder =
            current.has_parent_path() ? current.parent_path() : std::filesystem::path(".");
        folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) throw FileWriteError(target, LastSystemError());
        path_ = current;
        name_ = current.filename().string();
        if (name_.empty())
            throw FileWriteError(target, std::make_error_code(std::errc::is_a_directory));

        struct stat info {};
        if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return;
            throw FileWriteError(target, LastSystemError());
        }
        if (S_ISREG(info.st_mode)) {
            existing_ =
                Existing{{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
                         static_cast<unsigned>(info.st_mode & 0777),
                         static_cast<unsigned>(info.st_uid),
                         static_cast<unsigned>(info.st_gid)};
            return;
        }
        if (!S_ISLNK(info.st_mode)) {
            throw FileWriteError(target, FileRefusal::NotRegular, NotRegularReason(info.st_mode));
        }
        if (info.st_uid != ::geteuid()) {
            throw FileWriteError(target, FileRefusal::ForeignLink,
                                 ForeignLinkReason(current, target, info.st_uid));
        }
        // A link that leads nowhere is replaced itself.
        struct stat behind {};
        if (::fstatat(folder_, name_.c_str(), &behind, 0) != 0 && errno == ENOENT) return;
        const std::filesystem::path next = LinkText(folder_, name_, target);
        current = next.is_absolute() ? next : folder / next;
    }
}

#endif

}  // namespace bramtolix
