#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#ifdef _WIN32
#include <windows.h>

#include "SystemPath.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "TemporaryCleanup.h"

namespace bramtolix {

namespace {

constexpr int kNameAttempts = 100;
constexpr intptr_t kClosed = -1;  // also the value of INVALID_HANDLE_VALUE

unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

// A name in the target's folder that no other writer picks: the process and a
// counter of this process. It is short whatever the target's name is, so a
// target name of the system's greatest length works too.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    char name[48];
    std::snprintf(name, sizeof name, ".bramtolix-%lx-%x.tmp", ProcessId(), counter++);
    return name;
}

// Another file holds the name already: the next one is tried.
bool NameTaken(std::error_code error) {
#ifdef _WIN32
    return error.value() == ERROR_FILE_EXISTS || error.value() == ERROR_ALREADY_EXISTS;
#else
    return error == std::errc::file_exists;
#endif
}

std::error_code DiskFull() {
    return std::make_error_code(std::errc::no_space_on_device);
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : AtomicFile(target, Options{}) {}

AtomicFile::AtomicFile(const std::filesystem::path& target, const Options& options)
    : shownName_(target), target_(target), options_(options), handle_(kClosed) {
    CreateTemporary();
}

AtomicFile::~AtomicFile() {
    if (!committed_) Discard();
}

void AtomicFile::Write(std::string_view bytes) {
    const uint64_t room = options_.capacity - written_;
    if (bytes.size() > room) {
        WriteToSystem(bytes.substr(0, static_cast<size_t>(room)));
        Fail(DiskFull());
    }
    WriteToSystem(bytes);
}

void AtomicFile::Commit() {
    Flush();
    NameTemporary();
    ReplaceTarget();
    committed_ = true;
}

void AtomicFile::Fail(std::error_code error) {
    Discard();
    throw FileWriteError(shownName_, error);
}

template <typename Make>
void AtomicFile::TakeTemporaryName(Make make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName();
        // Remembered before it exists, so that no moment is left in which an
        // interruption would leave it behind.
        cleanupSlot_ = TemporaryCleanup::Remember(target_.Folder(), name.c_str());
        if (make(name)) {
            temporaryName_ = name;
            return;
        }
        const std::error_code error = LastSystemError();
        TemporaryCleanup::Forget(cleanupSlot_);
        cleanupSlot_ = -1;
        if (!NameTaken(error)) Fail(error);
    }
    Fail(std::make_error_code(std::errc::file_exists));
}

#ifdef _WIN32

// Windows has no file without a name, but a file can be marked to go when its
// last handle closes: the temporary file is so marked from the start, so that
// however the process ends (Ctrl+C, a closed console, the task manager) the
// system removes it. Just before it takes the target's name the mark is
// taken back, and the rename is made while the file is still open, which its
// share mode allows.

namespace {

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The path that the calls are given for `name` in the target's folder.
std::filesystem::path InFolderOf(const ReplacedFile& target, const std::string& name) {
    return SystemCallPath(target.Path().parent_path() / name);
}

bool MarkToGoOnClose(intptr_t handle, bool go) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = go;
    return SetFileInformationByHandle(AsHandle(handle), FileDispositionInfo, &disposition,
                                      sizeof disposition);
}

}  // namespace

void AtomicFile::CreateTemporary() {
    CreateNamedTemporary();
}

void AtomicFile::CreateNamedTemporary() {
    TakeTemporaryName([this](const std::string& name) {
        const std::filesystem::path path = InFolderOf(target_, name);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        handle_ = reinterpret_cast<intptr_t>(h);
        return true;
    });
    // A file system without the mark keeps the file until Discard removes it.
    MarkToGoOnClose(handle_, true);
}

void AtomicFile::WriteToSystem(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &done, nullptr)) {
            Fail(LastSystemError());
        }
        if (done == 0) Fail(DiskFull());
        written_ += done;
        bytes.remove_prefix(done);
    }
}

void AtomicFile::Flush() {
    if (!FlushFileBuffers(AsHandle(handle_))) Fail(LastSystemError());
}

void AtomicFile::NameTemporary() {}

void AtomicFile::ReplaceTarget() {
    const std::filesystem::path temporary = InFolderOf(target_, temporaryName_);
    if (!MarkToGoOnClose(handle_, false)) Fail(LastSystemError());
    if (!MoveFileExW(temporary.c_str(), SystemCallPath(target_.Path()).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(LastSystemError());
    }
    temporaryName_.clear();
    const HANDLE h = AsHandle(handle_);
    handle_ = kClosed;
    // The catalogue has its name and its bytes are on the disk already.
    CloseHandle(h);
}

void AtomicFile::Discard() noexcept {
    if (handle_ != kClosed) {
        MarkToGoOnClose(handle_, true);
        CloseHandle(AsHandle(handle_));
    }
    handle_ = kClosed;
    if (!temporaryName_.empty()) {
        DeleteFileW(InFolderOf(target_, temporaryName_).c_str());
    }
    temporaryName_.clear();
}

#else

namespace {

constexpr unsigned kNewFileMode = 0666;  // less the umask, as any new file

// A file too large for the process's limit must fail its write with EFBIG,
// which is reported, rather than end the process without a word.
void IgnoreFileSizeSignal() {
    static std::once_flag ignored;
    std::call_once(ignored, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

int Descriptor(intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

void AtomicFile::CreateTemporary() {
    IgnoreFileSizeSignal();
#ifdef O_TMPFILE
    if (!options_.namedTemporary) {
        const unsigned mode = target_.Current() ? 0600 : kNewFileMode;
        const int fd = ::openat(target_.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            handle_ = fd;
            TakeOverOwnerAndMode();
            return;
        }
        // Only a kernel or file system without unnamed files takes the other way.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(LastSystemError());
    }
#endif
    CreateNamedTemporary();
    TakeOverOwnerAndMode();
}

void AtomicFile::CreateNamedTemporary() {
    const unsigned mode = target_.Current() ? 0600 : kNewFileMode;
    TakeTemporaryName([this, mode](const std::string& name) {
        const int fd = ::openat(target_.Folder(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) return false;
        handle_ = fd;
        return true;
    });
}

// The new file takes the place of the old one for those who read it: the same
// owner and group where this user may give them (root may), and the same
// permission bits, less setuid, setgid and sticky.
void AtomicFile::TakeOverOwnerAndMode() {
    const auto& existing = target_.Current();
    if (!existing) return;
    const int fd = Descriptor(handle_);
    if (::geteuid() == 0) {
        // Root that may not give files away (in a user namespace, on a share
        // that squashes root) still replaces the file, with a warning: a
        // catalogue that stayed old for good would be worse.
        if (::fchown(fd, existing->owner, existing->group) != 0) {
            if (errno != EPERM && errno != EINVAL) Fail(LastSystemError());
            NoteOwnerNotKept(*existing, LastSystemError());
        }
    } else if (existing->group != ::getegid()) {
        // A group this user belongs to can be kept; another cannot, which is no failure.
        if (::fchown(fd, static_cast<uid_t>(-1), existing->group) != 0) {
            // The file keeps this user's group.
        }
    }
    if (::fchmod(fd, existing->mode & 0777) != 0) Fail(LastSystemError());
}

void AtomicFile::NoteOwnerNotKept(const ReplacedFile::Existing& existing, std::error_code error) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", existing.mode & 0777);
    ownerNotKept_ = "\"" + ShownPath(shownName_) + "\": its owner and group (uid " +
                    std::to_string(existing.owner) + ", gid " + std::to_string(existing.group) +
                    ") could not be kept (" + error.message() + "); the new file belongs to uid " +
                    std::to_string(::geteuid()) + ", gid " + std::to_string(::getegid()) +
                    ", with mode " + mode + " kept";
}

void AtomicFile::WriteToSystem(std::string_view bytes) {
    const uint64_t start = written_;
    while (!bytes.empty()) {
        const ssize_t done = ::write(Descriptor(handle_), bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            Fail(LastSystemError());
        }
        if (done == 0) Fail(DiskFull());
        written_ += static_cast<uint64_t>(done);
        bytes.remove_prefix(static_cast<size_t>(done));
    }
#ifdef __linux__
    // Has the system start putting these bytes on disk now, while the caller
    // prepares the next ones, so that Commit's flush finds little left to
    // wait for. A failure here shows again in that flush.
    ::sync_file_range(Descriptor(handle_), static_cast<off_t>(start),
                      static_cast<off_t>(written_ - start), SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::Flush() {
    if (::fsync(Descriptor(handle_)) != 0) Fail(LastSystemError());
}

// An unnamed file gets a temporary name now that it is complete: the rename
// over the target needs one. Only SIGKILL could leave it behind, in the moment
// before the rename.
void AtomicFile::NameTemporary() {
    if (!temporaryName_.empty()) return;
    const int fd = Descriptor(handle_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    TakeTemporaryName([&](const std::string& name) {
        const int folder = target_.Folder();
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
#ifdef AT_EMPTY_PATH
        // Without /proc, the call that needs privileges.
        if (errno == ENOENT) return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
#endif
        return false;
    });
}

void AtomicFile::ReplaceTarget() {
    const int fd = Descriptor(handle_);
    handle_ = kClosed;
    if (::close(fd) != 0) Fail(LastSystemError());
    const int folder = target_.Folder();
    if (::renameat(folder, temporaryName_.c_str(), folder, target_.Name().c_str()) != 0) {
        Fail(LastSystemError());
    }
    temporaryName_.clear();
    TemporaryCleanup::Forget(cleanupSlot_);
    cleanupSlot_ = -1;
    // Make the new name itself durable. The rename has happened and the file
    // is whole on disk, so a folder that cannot be synced is not a failure.
    // The folder is held for the *at calls only: syncing needs it opened.
    const int opened = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened >= 0) {
        ::fsync(opened);
        ::close(opened);
    }
}

void AtomicFile::Discard() noexcept {
    if (handle_ != kClosed) ::close(Descriptor(handle_));
    handle_ = kClosed;
    if (!temporaryName_.empty()) ::unlinkat(target_.Folder(), temporaryName_.c_str(), 0);
    temporaryName_.clear();
    TemporaryCleanup::Forget(cleanupSlot_);
    cleanupSlot_ = -1;
}

#endif

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

}  // namespace bramtolix
