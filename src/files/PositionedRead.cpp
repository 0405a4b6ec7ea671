/*
 * Reads a range of bytes at a fixed position, looping because a single system call may return
 * fewer bytes than asked. Each call's position is computed from what has been read, not from a
 * file pointer, so reads at different positions do not move one another.
 */
#include "PositionedRead.h"

#include <algorithm>
#include <system_error>

#include "FileError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace bramtolix {

bool ReadAtPosition(intptr_t handle, uint64_t position, void* buffer, size_t length,
                    const std::filesystem::path& shown) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
#ifdef _WIN32
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position);
        // The 64-bit position is split across the two 32-bit offset fields.
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile takes at most a DWORD of bytes: a gigabyte a call.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(length, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle), out, chunk, &got, &at)) {
            const DWORD error = GetLastError();
            // Reading at or past the end is the file ending early, not an error.
            if (error == ERROR_HANDLE_EOF) return false;
            throw FileReadError(shown, {static_cast<int>(error), std::system_category()});
        }
#else
        const ssize_t got =
            ::pread(static_cast<int>(handle), out, length, static_cast<off_t>(position));
        if (got < 0) {
            // A read interrupted by a signal is tried again at the same position.
            if (errno == EINTR) continue;
            throw FileReadError(shown, LastSystemError());
        }
#endif
        // Zero bytes with some still wanted means the file ended before the range did.
        if (got == 0) return false;
        out += got;
        position += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace bramtolix
