/*
 * Holds bytes appended in order in a temporary file that has no lasting name, and gives them back
 * by position. Write always writes at size_, the count of bytes kept so far, and ReadAt and
 * ForEachBlock read only below it. On Windows the file gets a fresh name and is deleted when its
 * handle closes. On POSIX it is an O_TMPFILE file where the folder supports one, or else a
 * mkostemp file whose name is removed at once.
 */
#include "ScratchFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileError.h"
#include "PositionedRead.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace bramtolix {

#ifdef _WIN32

namespace {

constexpr intptr_t kClosed = -1;  // also the value of INVALID_HANDLE_VALUE

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::filesystem::path TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length == 0 ? std::filesystem::path(L".") : std::filesystem::path(folder);
}

}  // namespace

// Windows has no file without a name: this one has a name no other writer
// picks, and is marked to go when its handle closes.
ScratchFile::ScratchFile() : handle_(kClosed) {
    const std::filesystem::path folder = TemporaryFolder();
    // Each attempt tries a new name, the tick count plus the attempt: at tick 5000, attempt 0 asks
    // for bramtolix-<pid>-5000.tmp and attempt 1 for ...-5001.tmp. Only ERROR_FILE_EXISTS leads to
    // another try; any other failure ends the loop and throws.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name =
            folder / ("bramtolix-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(GetTickCount64() + attempt) + ".tmp");
        const HANDLE h =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(h);
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    throw FileWriteError(folder, LastSystemError());
}

ScratchFile::~ScratchFile() {
    if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
}

void ScratchFile::Write(std::string_view bytes) {
    const uint64_t before = size_;
    while (!bytes.empty()) {
        OVERLAPPED at{};
        // The offset is split into two DWORDs: size_ 0x100000010 gives Offset 0x10 and OffsetHigh
        // 1. Each write is positioned, so the handle's file pointer is never used.
        at.Offset = static_cast<DWORD>(size_);
        at.OffsetHigh = static_cast<DWORD>(size_ >> 32);
        // At most 1 GiB goes to one call, so the count fits a DWORD; the loop writes the rest.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
        if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &done, &at) || done == 0) {
            // Putting size_ back hides any bytes this call did write: they are never read, and the
            // next Write overwrites them.
            size_ = before;
            throw FileWriteError(TemporaryFolder(), LastSystemError());
        }
        size_ += done;
        bytes.remove_prefix(done);
    }
}

#else

namespace {

std::filesystem::path TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Where the system has no unnamed files, a file made under a fresh name
// loses it at once.
int OpenUnnamed(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    // The fallback is taken only for these errors, when the folder cannot hold unnamed files; any
    // other failure returns -1 for the constructor to report.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
    std::string name = (folder / "bramtolix-XXXXXX").string();
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    // Once the name is gone, the open descriptor alone keeps the data, and it goes when the
    // descriptor closes.
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

ScratchFile::ScratchFile() : handle_(OpenUnnamed(TemporaryFolder())) {
    if (handle_ < 0) throw FileWriteError(TemporaryFolder(), LastSystemError());
}

ScratchFile::~ScratchFile() {
    ::close(static_cast<int>(handle_));
}

void ScratchFile::Write(std::string_view bytes) {
    const uint64_t before = size_;
    while (!bytes.empty()) {
        const ssize_t done = ::pwrite(static_cast<int>(handle_), bytes.data(), bytes.size(),
                                      static_cast<off_t>(size_));
        // A write cut short by a signal is tried again.
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A write that stores nothing although bytes remain is reported as a full device.
            if (done == 0) errno = ENOSPC;
            size_ = before;
            throw FileWriteError(TemporaryFolder(), LastSystemError());
        }
        size_ += static_cast<uint64_t>(done);
        bytes.remove_prefix(static_cast<size_t>(done));
    }
}

#endif

void ScratchFile::ReadAt(uint64_t position, char* buffer, size_t length) const {
    // Only what was written is read: an end before it is an error.
    if (!ReadAtPosition(handle_, position, buffer, length, TemporaryFolder())) {
        throw FileReadError(TemporaryFolder(), std::make_error_code(std::errc::io_error));
    }
}

void ScratchFile::ForEachBlock(const std::function<bool(std::string_view)>& out) const {
    constexpr size_t kBlockBytes = 1 << 20;
    // The buffer is min(1 MiB, size_) long. For 2.5 MiB the blocks are 1, 1 and 0.5 MiB; an empty
    // file gets an empty buffer and no calls.
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(kBlockBytes, size_)));
    for (uint64_t at = 0; at < size_;) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size_ - at));
        ReadAt(at, buffer.data(), length);
        // A false answer ends the reading before the next block.
        if (!out({buffer.data(), length})) return;
        at += length;
    }
}

}  // namespace bramtolix
