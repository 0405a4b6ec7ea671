#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bramtolix::test {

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

// A path given as UTF-8, as the command line takes it on every system, and
// the UTF-8 text of a path. On Linux both keep the bytes as they are.
std::filesystem::path Utf8Path(std::string_view text);
std::string Utf8Text(const std::filesystem::path& path);

// The UTF-8 text of a folder with the system's separator after it, as the
// summary names the folder of the catalogue.
std::string FolderWithSeparator(const std::filesystem::path& folder);

// The whole content of a file, or "" when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The names in a folder as UTF-8, sorted: shows a temporary file left behind.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace bramtolix::test
