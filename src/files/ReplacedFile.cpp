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
#include <utility>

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

ReplacedFile::~ReplacedFile() = default;

void ReplacedFile::Find(const std::filesystem::path& target) {
    // What is there, through every link, must be a regular file: a FIFO, a
    // device or a socket is refused without being opened, and so are the
    // system's links to such (/dev/stdout).
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw FileWriteError(target, FileRefusal::NotRegular, NotRegularReason(info.st_mode));
    }
    NameInFolder found = WalkToName(target, {.shown = target, .forWriting = true});
    folder_ = std::move(found.folder);
    name_ = std::move(found.name);
    path_ = std::move(found.reached);
    if (::fstatat(folder_.Fd(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        throw FileWriteError(target, LastSystemError());
    }
    // A link here is one of the user's own that leads nowhere: it is replaced itself.
    if (S_ISLNK(info.st_mode)) return;
    if (!S_ISREG(info.st_mode)) {
        throw FileWriteError(target, FileRefusal::NotRegular, NotRegularReason(info.st_mode));
    }
    existing_ = Existing{{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
                         static_cast<unsigned>(info.st_mode & 0777),
                         static_cast<unsigned>(info.st_uid),
                         static_cast<unsigned>(info.st_gid)};
}

#endif

}  // namespace bramtolix
