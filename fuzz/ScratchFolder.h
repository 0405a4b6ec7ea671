#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace bramtolix::fuzzing {

// A folder of this process's own for the files a fuzz target writes: under
// /dev/shm when there is one (so no run waits for a disk), else under the
// system's temporary folder, named with the process id. It goes, with
// everything in it, when the object does; a target keeps one as a static, so
// it goes when the process ends normally. Throws std::filesystem_error when
// the folder cannot be made.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes a fuzz input to `path`, replacing any file there. Throws
// std::runtime_error, naming the file, when it cannot be written: a target
// that cannot write its input must stop rather than pass on nothing.
void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size);

}  // namespace bramtolix::fuzzing
