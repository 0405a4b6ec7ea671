#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bramtolix {

// A file that cannot be opened, read or written. The message names the file
// and gives the system's reason; Code() tells callers which reason it was,
// Path() which file.
class FileError : public std::runtime_error {
  public:
    FileError(const std::string& message, const std::filesystem::path& path, std::error_code code)
        : std::runtime_error(message), path_(path), code_(code) {}

    const std::filesystem::path& Path() const { return path_; }
    std::error_code Code() const { return code_; }

  private:
    std::filesystem::path path_;
    std::error_code code_;
};

// "Cannot read "NAME": REASON".
class FileReadError : public FileError {
  public:
    FileReadError(const std::filesystem::path& path, std::error_code code,
                  const std::string& reason = {});

    // Nothing exists at the path: no file, or a link to nothing.
    bool NotFound() const;
};

// "Cannot write "NAME": REASON".
class FileWriteError : public FileError {
  public:
    FileWriteError(const std::filesystem::path& path, std::error_code code,
                   const std::string& reason = {});
};

// The error codes of this system's own refusals, beside the system's.
enum class FileRefusal {
    NotRegular = 1,       // a folder, FIFO, device or socket where a file is wanted
    ForeignLink,          // a symbolic link of another user
    ElementFileAsOutput,  // the output would replace the element file being read
    ChangedWhileRead,     // the file changed while it was read
    TooLarge,             // larger than any file of its kind
};
std::error_code make_error_code(FileRefusal refusal);

// The error code of the system's last failed call (errno, or GetLastError on
// Windows).
std::error_code LastSystemError();

// A path as messages show it: UTF-8, with bytes that are not valid UTF-8 replaced.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace bramtolix

template <>
struct std::is_error_code_enum<bramtolix::FileRefusal> : std::true_type {};
