/*
 * Creates and removes each process's scratch folder and writes fuzz inputs into it. The
 * constructor names the folder after the process id under a writable /dev/shm or else the
 * temporary folder, clears any leftover, then creates it. The destructor removes it and its
 * contents.
 */
#include "ScratchFolder.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace bramtolix::fuzzing {

namespace {

long ProcessId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return ::getpid();
#endif
}

std::filesystem::path ScratchBase() {
#ifndef _WIN32
    std::error_code error;
    const std::filesystem::path sharedMemory = "/dev/shm";
    // access with W_OK checks this process can write there; a read-only /dev/shm falls back to the
    // temporary folder.
    if (std::filesystem::is_directory(sharedMemory, error) &&
        ::access(sharedMemory.c_str(), W_OK) == 0) {
        return sharedMemory;
    }
#endif
    return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder()
    : path_(ScratchBase() / ("bramtolix-fuzz-" + std::to_string(ProcessId()))) {
    // A folder left by an earlier process with the same id (one that crashed)
    // holds nothing of ours.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directory(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, even at process exit.
    std::filesystem::remove_all(path_, ignored);
}

void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing before the check makes a failed flush of the buffered bytes count as a failed write.
    file.close();
    if (!file) throw std::runtime_error("cannot write the fuzz input " + path.string());
}

}  // namespace bramtolix::fuzzing
