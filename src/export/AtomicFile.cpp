/*
 * Writes a file through a new temporary in the target's folder, then flushes, closes and renames
 * it over the target, so readers see either the old file or the whole new one. Any failure goes
 * through Fail, which Discards the temporary and throws FileWriteError. The destructor also
 * Discards when Commit was never reached. Write caps the bytes at a capacity and reports going
 * past it as a full disk. Windows and POSIX code share one integer handle field.
 */
#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bramtolix {

namespace {

constexpr int kNameAttempts = 100;
// -1 is never a valid descriptor on POSIX either, so one sentinel serves both.
constexpr intptr_t kClosed = -1;  // also the value of INVALID_HANDLE_VALUE

std::string Utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The file a symbolic link points to; any other path as it is. A dangling
// link is replaced itself.
std::filesystem::path FollowLink(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) return target;
    std::filesystem::path resolved = std::filesystem::canonical(target, error);
    // canonical fails on a dangling link, so the link path itself is kept and replaced.
    return error ? target : resolved;
}

// A name in the target's folder that no other writer picks: the process and
// a counter of this process.
std::filesystem::path TemporaryName(const std::filesystem::path& target, unsigned long processId) {
    // The counter is atomic so that threads of one process get distinct names. Example: target
    // "a/cat.txt" in process 42 first gives "a/.cat.txt.tmp-42-0".
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name(".");
    name += target.filename();
    name += ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

#ifdef _WIN32

std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::string DiskFullReason() {
    return SystemReason(ERROR_DISK_FULL);
}

#else

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::string DiskFullReason() {
    return SystemReason(ENOSPC);
}

#endif

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target, uint64_t capacity)
    : shownName_(target), target_(FollowLink(target)), capacity_(capacity) {
    CreateTemporary();
}

AtomicFile::~AtomicFile() {
    if (!committed_) Discard();
}

void AtomicFile::Write(std::string_view bytes) {
    // When the bytes exceed what is left of the capacity, the part that fits is written first,
    // then Fail throws as for a full disk. Example: capacity 10, written 8, five bytes given: two
    // are written, then it throws.
    const uint64_t room = capacity_ - written_;
    if (bytes.size() > room) {
        WriteToSystem(bytes.substr(0, static_cast<size_t>(room)));
        Fail(DiskFullReason());
    }
    WriteToSystem(bytes);
}

void AtomicFile::Commit() {
    // Flushing and closing come before the rename, so the target's name never points at a partly
    // written file.
    FlushAndClose();
    ReplaceTarget();
    // Set only after the rename succeeds, so a failure anywhere before leaves the destructor to
    // Discard.
    committed_ = true;
}

void AtomicFile::Fail(const std::string& reason) {
    Discard();
    throw FileWriteError("Cannot write \"" + Utf8Name(shownName_) + "\": " + reason);
}

#ifdef _WIN32

void AtomicFile::CreateTemporary() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path name = TemporaryName(target_, GetCurrentProcessId());
        // CREATE_NEW fails when the name is taken, and share mode 0 keeps other openers out while
        // writing.
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(h);
            temporary_ = name;
            return;
        }
        const DWORD error = GetLastError();
        // Only a name clash tries a new name; any other error fails at once, and so do
        // kNameAttempts clashes in a row.
        if (error != ERROR_FILE_EXISTS) Fail(SystemReason(error));
    }
    Fail(SystemReason(ERROR_FILE_EXISTS));
}

void AtomicFile::WriteToSystem(std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so the bytes go in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &done, nullptr)) {
            Fail(SystemReason(GetLastError()));
        }
        // A successful write of nothing is taken as a full disk, which also keeps the loop from
        // spinning.
        if (done == 0) Fail(DiskFullReason());
        written_ += done;
        bytes.remove_prefix(done);
    }
}

void AtomicFile::FlushAndClose() {
    if (!FlushFileBuffers(AsHandle(handle_))) Fail(SystemReason(GetLastError()));
    const HANDLE h = AsHandle(handle_);
    // Marked closed before CloseHandle, so Discard, run by Fail, does not close it a second time.
    handle_ = kClosed;
    if (!CloseHandle(h)) Fail(SystemReason(GetLastError()));
}

void AtomicFile::ReplaceTarget() {
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(SystemReason(GetLastError()));
    }
    // The temporary's name is gone after the move; clearing it keeps Discard from deleting
    // anything.
    temporary_.clear();
}

void AtomicFile::Discard() noexcept {
    if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
    handle_ = kClosed;
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

#else

void AtomicFile::CreateTemporary() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path name =
            TemporaryName(target_, static_cast<unsigned long>(::getpid()));
        // 0666 less the umask, as any new file; an existing target's bits below.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            handle_ = fd;
            temporary_ = name;
            struct stat existing {};
            // An existing regular target's permission bits are copied, so the replacement keeps
            // them. When there is no target, the new file keeps its creation mode.
            if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
                ::fchmod(fd, existing.st_mode & 07777) != 0) {
                Fail(SystemReason(errno));
            }
            return;
        }
        // Only EEXIST retries with the next counter value.
        if (errno != EEXIST) Fail(SystemReason(errno));
    }
    Fail(SystemReason(EEXIST));
}

void AtomicFile::WriteToSystem(std::string_view bytes) {
    const uint64_t start = written_;
    while (!bytes.empty()) {
        const ssize_t done = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (done < 0) {
            // A write cut short by a signal is retried with the same bytes.
            if (errno == EINTR) continue;
            Fail(SystemReason(errno));
        }
        if (done == 0) Fail(DiskFullReason());
        written_ += static_cast<uint64_t>(done);
        bytes.remove_prefix(static_cast<size_t>(done));
    }
#ifdef __linux__
    // Has the system start putting these bytes on disk now, while the caller
    // prepares the next ones, so that Commit's flush finds little left to
    // wait for. A failure here shows again in that flush.
    ::sync_file_range(static_cast<int>(handle_), static_cast<off_t>(start),
                      static_cast<off_t>(written_ - start), SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::FlushAndClose() {
    if (::fsync(static_cast<int>(handle_)) != 0) Fail(SystemReason(errno));
    const int fd = static_cast<int>(handle_);
    // Marked closed before close, so the Discard inside Fail does not close the descriptor again.
    handle_ = kClosed;
    if (::close(fd) != 0) Fail(SystemReason(errno));
}

void AtomicFile::ReplaceTarget() {
    // The temporary is in the target's own folder, so rename replaces the target in one step on
    // the same file system.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(SystemReason(errno));
    temporary_.clear();
    // Make the new name itself durable. The rename has happened and the file
    // is whole on disk, so a folder that cannot be synced is not a failure.
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    ::fsync(folderFd);
    ::close(folderFd);
}

void AtomicFile::Discard() noexcept {
    // Errors are ignored here because Discard is noexcept and may run inside Fail or the
    // destructor.
    if (handle_ != kClosed) ::close(static_cast<int>(handle_));
    handle_ = kClosed;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

#endif

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    // Should Write or Commit throw, Fail has already removed the temporary before the destructor
    // runs.
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

}  // namespace bramtolix
