#include "ScratchFolder.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace bramtolix::fuzzing {

namespace {

std::filesystem::path ScratchBase() {
    std::error_code error;
    const std::filesystem::path sharedMemory = "/dev/shm";
    if (std::filesystem::is_directory(sharedMemory, error) &&
        ::access(sharedMemory.c_str(), W_OK) == 0) {
        return sharedMemory;
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder()
    : path_(ScratchBase() / ("bramtolix-fuzz-" + std::to_string(::getpid()))) {
    // A folder left by an earlier process with the same id (one that crashed)
    // holds nothing of ours.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directory(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write the fuzz input " + path.string());
}

}  // namespace bramtolix::fuzzing
