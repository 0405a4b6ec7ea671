/*
 * Gives tests a fresh, uniquely named folder under the system's temporary folder that is removed
 * with its contents, plus helpers that turn paths to and from UTF-8 text and read back files and
 * folder listings for assertions.
 */
#include "TempDir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace bramtolix::test {

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // Tries random names until create_directory reports that it made a new folder; it returns
        // false for one that already exists, so no folder is reused.
        path_ = base / ("bramtolix-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Give back write permission that a test may have taken, then remove all.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // Errors go into ignored, so a destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path Utf8Path(std::string_view text) {
    // Copying the bytes into a u8string makes the path read them as UTF-8 on every system.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string FolderWithSeparator(const std::filesystem::path& folder) {
    // For example "/tmp/x" gives "/tmp/x/".
    return Utf8Text(folder) + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the two iterators are equal and
    // the result is "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The iterator leaves out "." and ".."; the sort below makes the order fixed.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(Utf8Text(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bramtolix::test
