#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bramtolix::test {

// A drive path (C:\...) in the form \\?\C:\..., which the system takes at any
// length, whatever its long-path switch: for making and reading what lies in
// folders longer than MAX_PATH.
std::filesystem::path LongForm(const std::filesystem::path& drivePath);

// The names in the folder at a drive path of any length, as UTF-8, sorted.
// (MinGW's directory iterator lists the current folder instead of one longer
// than MAX_PATH.)
std::vector<std::string> LongFolderEntries(const std::filesystem::path& drivePath);

// A chain of folders in `base` (a drive path) whose full path is longer than
// MAX_PATH, removed with everything in it when the object goes.
class LongFolder {
  public:
    explicit LongFolder(const std::filesystem::path& base);
    ~LongFolder();
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    // The chain's innermost folder, as a plain drive path.
    const std::filesystem::path& Path() const { return path_; }
    // The first folder of the chain, in `base`.
    const std::filesystem::path& Top() const { return top_; }

  private:
    std::filesystem::path top_;
    std::filesystem::path path_;
};

}  // namespace bramtolix::test
