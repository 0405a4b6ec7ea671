#include "ReadOnlyFile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "FileKind.h"
#include "PositionedRead.h"
#include "SystemPath.h"
#ifndef _WIN32
#include "PathWalk.h"
#endif

namespace bramtolix {

namespace {

// The window starts small, for reads that jump across the file, and grows
// while the reads go on where it ends, so a walk over many small fields in a
// row costs few calls to the system. It starts at a page: the scan jumps
// from list to list, reading a count at each. It grows to a quarter of a
// megabyte, which stays in the processor's cache from the system's copy to
// the walk over it.
constexpr size_t kSmallestWindow = 4 * 1024;
constexpr size_t kLargestWindow = 256 * 1024;
constexpr intptr_t kClosed = -1;  // also the value of INVALID_HANDLE_VALUE

}  // namespace

#ifdef _WIN32

namespace {

[[noreturn]] void ThrowNotRegular(const std::filesystem::path& path, const char* kind) {
    throw FileReadError(path, FileRefusal::NotRegular,
                        std::string("not a regular file (") + kind + ")");
}

// What an open handle that is no file on a disk leads to.
const char* HandleKind(HANDLE h) {
    switch (GetFileType(h)) {
        case FILE_TYPE_CHAR:
            return "a device";
        case FILE_TYPE_PIPE:
            return "a pipe";
        default:
            return "a device or pipe";
    }
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, FollowedLinks /*links*/)
    : path_(path), handle_(kClosed) {
    // Opening a device may act on it (a serial port, a printer) or wait (the
    // console): a device's name is refused before anything is opened.
    if (NamesDevice(path)) ThrowNotRegular(path, "a device");
    // Messages name the path as given; the calls take its full form.
    const std::filesystem::path callPath = SystemCallPath(path);
    // A folder cannot be opened as a file: say what it is rather than "access denied".
    const DWORD attributes = GetFileAttributesW(callPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw FileReadError(path, std::make_error_code(std::errc::is_a_directory),
                            "not a regular file (a folder)");
    }
    HANDLE h = CreateFileW(callPath.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            throw FileReadError(path, std::make_error_code(std::errc::no_such_file_or_directory));
        }
        throw FileReadError(path, {static_cast<int>(error), std::system_category()});
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    if (GetFileType(h) != FILE_TYPE_DISK) {
        const char* kind = HandleKind(h);
        CloseHandle(h);
        ThrowNotRegular(path, kind);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
        const std::error_code error = LastSystemError();
        CloseHandle(h);
        throw FileReadError(path, error);
    }
    identity_ = {info.dwVolumeSerialNumber,
                 uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
    size_ = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    stamp_ = Stamp();
}

FileStamp ReadOnlyFile::Stamp() const {
    FILE_BASIC_INFO times{};
    FILE_STANDARD_INFO standard{};
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &times, sizeof times) ||
        !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
        throw FileReadError(path_, LastSystemError());
    }
    return {standard.EndOfFile.QuadPart, times.LastWriteTime.QuadPart, times.ChangeTime.QuadPart,
            static_cast<int64_t>(standard.NumberOfLinks)};
}

ReadOnlyFile::~ReadOnlyFile() {
    if (handle_ != kClosed) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

#else

namespace {

// What is no regular file is refused, saying what it is; a folder with the
// code of its own, which callers tell apart.
FileReadError NotRegular(const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) {
        return FileReadError(path, std::make_error_code(std::errc::is_a_directory),
                             NotRegularReason(mode));
    }
    return FileReadError(path, FileRefusal::NotRegular, NotRegularReason(mode));
}

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileStamp StampOf(const struct stat& info) {
    const auto nanoseconds = [](const timespec& time) {
        return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
    };
    return {info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
            static_cast<int64_t>(info.st_nlink)};
}

// Opens the file along every link, as the system follows them.
int OpenFollowingAny(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw NotRegular(path, info.st_mode);
    }
    return ::open(path.c_str(), kOpenFlags);
}

// Opens the file along trusted links only (PathWalk.h).
int OpenFollowingTrusted(const std::filesystem::path& path) {
    const NameInFolder found = WalkToName(path, {.shown = path});
    const int folder = found.folder.Fd();
    struct stat info {};
    if (::fstatat(folder, found.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        throw NotRegular(path, info.st_mode);
    }
    const int fd = ::openat(folder, found.name.c_str(), kOpenFlags | O_NOFOLLOW);
    // What is left at the name is a link that leads nowhere.
    if (fd < 0 && errno == ELOOP) errno = ENOENT;
    return fd;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, FollowedLinks links)
    : path_(path), handle_(kClosed) {
    // Opening a device may act on it, and opening a FIFO would wait for a
    // writer: what is no regular file is refused before it is opened, and,
    // should it be put in the file's place meanwhile, opened without waiting
    // and refused on the open handle.
    const int fd =
        links == FollowedLinks::Any ? OpenFollowingAny(path) : OpenFollowingTrusted(path);
    if (fd < 0) throw FileReadError(path, LastSystemError());
    struct stat info {};
    const auto refuse = [fd](const FileReadError& error) {
        ::close(fd);
        throw error;
    };
    if (::fstat(fd, &info) != 0) refuse(FileReadError(path, LastSystemError()));
    if (!S_ISREG(info.st_mode)) refuse(NotRegular(path, info.st_mode));
    handle_ = fd;
    identity_ = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    size_ = info.st_size;
    stamp_ = StampOf(info);
}

FileStamp ReadOnlyFile::Stamp() const {
    struct stat info {};
    if (::fstat(static_cast<int>(handle_), &info) != 0)
        throw FileReadError(path_, LastSystemError());
    return StampOf(info);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

#endif

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, kClosed)),
      identity_(other.identity_),
      size_(other.size_),
      stamp_(other.stamp_),
      observer_(std::move(other.observer_)),
      window_(std::move(other.window_)),
      windowStart_(other.windowStart_),
      windowBytes_(other.windowBytes_),
      windowLength_(std::exchange(other.windowLength_, 0)) {}

std::span<const unsigned char> ReadOnlyFile::Bytes(int64_t position, size_t length) {
    unsigned char probe[kSmallRead];
    if (!InWindow(position, length) &&
        !ReadOutsideWindow(position, probe, std::min(length, kSmallRead))) {
        return {};
    }
    if (!InWindow(position, 0)) return {};  // the file has shrunk: no window
    return {window_.data() + (position - windowStart_),
            windowLength_ - static_cast<size_t>(position - windowStart_)};
}

bool MayHaveChanged(const FileStamp& then, const FileStamp& now) {
    const bool namesChanged = then.links != now.links || now.links == 0;
    return then.size != now.size || then.modified != now.modified ||
           (then.changed != now.changed && !namesChanged);
}

bool ReadOnlyFile::Unchanged() const {
    return !MayHaveChanged(stamp_, Stamp());
}

bool ReadOnlyFile::ReadDirect(int64_t position, void* buffer, size_t length) const {
    return ReadAtPosition(handle_, static_cast<uint64_t>(position), buffer, length, path_);
}

bool ReadOnlyFile::ReadOutsideWindow(int64_t position, void* buffer, size_t length) {
    if (!InFile(position, length)) return false;
    if (observer_) observer_();
    if (length > kSmallRead) return ReadDirect(position, buffer, length);

    const bool goingOn = windowLength_ > 0 && position > windowStart_ &&
                         static_cast<uint64_t>(position - windowStart_) <= windowLength_;
    windowBytes_ = goingOn ? std::min(windowBytes_ * 4, kLargestWindow) : kSmallestWindow;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(windowBytes_, size_ - position));
    window_.resize(windowBytes_);
    if (!ReadDirect(position, window_.data(), wanted)) {
        windowLength_ = 0;  // the file has shrunk: read just what was asked
        return ReadDirect(position, buffer, length);
    }
    windowStart_ = position;
    windowLength_ = wanted;
    std::memcpy(buffer, window_.data(), length);
    return true;
}

std::optional<ReadOnlyFile> OpenIfPresent(const std::filesystem::path& path, FollowedLinks links) {
    try {
        return ReadOnlyFile(path, links);
    } catch (const FileReadError& error) {
        if (error.NotFound()) return std::nullopt;
        throw;
    }
}

}  // namespace bramtolix
