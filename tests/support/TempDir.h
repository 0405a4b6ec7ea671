#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bramtolix::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The names in a folder, sorted: shows a temporary file left behind.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace bramtolix::testing
