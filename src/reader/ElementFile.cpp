/*
 * Opens an element file read-only through the platform's file calls and records its size at open;
 * every later read is checked against that size. ReadAt refuses any range past that end and sends
 * reads longer than kSmallRead straight to ReadDirect. Shorter reads come from a window that is
 * refilled at the requested position whenever the bytes lie outside it. ReadDirect loops until the
 * whole length is in, answers false when the file ends first, and throws ElementFileError on other
 * failures.
 */
#include "ElementFile.h"

#include <algorithm>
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

constexpr size_t kWindowBytes = 16 * 1024;
constexpr size_t kSmallRead = 64;  // reads up to this size go through the window

std::string Describe(const std::filesystem::path& path, const std::string& reason) {
    const std::u8string name = path.u8string();
    return "Cannot read \"" + std::string(name.begin(), name.end()) + "\": " + reason;
}

}  // namespace

#ifdef _WIN32

ElementFile::ElementFile(const std::filesystem::path& path) : path_(path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        throw ElementFileError(
            Describe(path, std::system_category().message(static_cast<int>(GetLastError()))));
    }
    LARGE_INTEGER size{};
    // The handle is closed here because a constructor that throws never runs the destructor.
    if (!GetFileSizeEx(h, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        throw ElementFileError(
            Describe(path, std::system_category().message(static_cast<int>(error))));
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    size_ = size.QuadPart;
}

ElementFile::~ElementFile() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ElementFile::ReadDirect(int64_t position, void* buffer, size_t length) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile takes a 32-bit count, so the read is issued in pieces of at most 1 GiB and the
        // loop continues at the advanced position.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(length, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out, chunk, &got, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) return false;
            throw ElementFileError(
                Describe(path_, std::system_category().message(static_cast<int>(error))));
        }
        if (got == 0) return false;
        out += got;
        position += got;
        length -= got;
    }
    return true;
}

#else

ElementFile::ElementFile(const std::filesystem::path& path) : path_(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ElementFileError(Describe(path, std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw ElementFileError(Describe(path, std::strerror(error)));
    }
    // Opening a directory read-only can succeed on POSIX systems, so it is refused here with the
    // directory error.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw ElementFileError(Describe(path, std::strerror(EISDIR)));
    }
    handle_ = fd;
    size_ = info.st_size;
}

ElementFile::~ElementFile() {
    ::close(static_cast<int>(handle_));
}

bool ElementFile::ReadDirect(int64_t position, void* buffer, size_t length) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // pread reads at the given position without moving the descriptor's file offset, and a
        // short count loops for the rest.
        const ssize_t got = ::pread(static_cast<int>(handle_), out, length, position);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ElementFileError(Describe(path_, std::strerror(errno)));
        }
        if (got == 0) return false;
        out += got;
        position += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

#endif

bool ElementFile::ReadAt(int64_t position, void* buffer, size_t length) {
    // The remaining bytes are computed only after position is known to lie within the size, and
    // are compared unsigned, so position plus length is never formed. For example, with a size of
    // 100, position 98 and length 4 leave 2 bytes, and the read fails.
    if (position < 0 || position > size_ || static_cast<uint64_t>(size_ - position) < length) {
        return false;
    }
    if (length > kSmallRead) return ReadDirect(position, buffer, length);

    // windowLength_ starts at 0, so the first small read always fills the window. With
    // windowStart_ 1000 and windowLength_ 16384, a 4-byte read at 17380 ends exactly at 17384 and
    // is served from memory.
    const bool inWindow = position >= windowStart_ &&
                          static_cast<uint64_t>(position - windowStart_) + length <= windowLength_;
    if (!inWindow) {
        const size_t wanted =
            static_cast<size_t>(std::min<int64_t>(kWindowBytes, size_ - position));
        window_.resize(kWindowBytes);
        // A failed refill may have overwritten part of the old window, so its length is cleared
        // before the fallback.
        if (!ReadDirect(position, window_.data(), wanted)) {
            windowLength_ = 0;  // the file has shrunk: read just what was asked
            return ReadDirect(position, buffer, length);
        }
        windowStart_ = position;
        windowLength_ = wanted;
    }
    std::memcpy(buffer, window_.data() + (position - windowStart_), length);
    return true;
}

bool ElementFile::ReadInt32(int64_t position, int32_t& value) {
    unsigned char bytes[4];
    if (!ReadAt(position, bytes, sizeof bytes)) return false;
    // The value is built byte by byte, so it is little-endian whatever the host's byte order.
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                 uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

}  // namespace bramtolix
