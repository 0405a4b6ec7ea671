#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bramtolix {

// Reads `length` bytes at `position` of the open file `handle` (a file
// descriptor, or a Windows HANDLE), in as many calls as the system needs.
// True when all were read, false when the file ended first; throws
// FileReadError naming `shown`, with the system's reason, when a read fails.
bool ReadAtPosition(intptr_t handle, uint64_t position, void* buffer, size_t length,
                    const std::filesystem::path& shown);

}  // namespace bramtolix
