/*
 * Builds the messages and error codes that FileReadError and FileWriteError carry. Message joins a
 * verb, the path as ShownPath renders it, and either the caller's reason or the code's own
 * message. FileRefusal values get an error_category of their own, so they travel in a
 * std::error_code beside system codes.
 */
#include "FileError.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

#include "Utf.h"

namespace bramtolix {

namespace {

class FileRefusalCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "bramtolix-file"; }

    std::string message(int value) const override {
        switch (static_cast<FileRefusal>(value)) {
            case FileRefusal::NotRegular:
                return "not a regular file";
            case FileRefusal::ForeignLink:
                return "a symbolic link of another user";
            case FileRefusal::ElementFileAsOutput:
                return "that is the element file being read";
            case FileRefusal::ChangedWhileRead:
                return "the file changed while it was read";
            case FileRefusal::TooLarge:
                return "the file is too large";
        }
        return "refused";
    }
};

std::string Message(const char* verb, const std::filesystem::path& path, std::error_code code,
                    const std::string& reason) {
    // An empty reason lets the code speak, so FileReadError(p, FileRefusal::TooLarge) reads Cannot
    // read "p": the file is too large.
    return std::string(verb) + " \"" + ShownPath(path) +
           "\": " + (reason.empty() ? code.message() : reason);
}

}  // namespace

std::error_code make_error_code(FileRefusal refusal) {
    // Error categories compare by address, so every FileRefusal code must point at this one shared
    // object.
    static const FileRefusalCategory category;
    return {static_cast<int>(refusal), category};
}

std::error_code LastSystemError() {
#ifdef _WIN32
    return {static_cast<int>(GetLastError()), std::system_category()};
#else
    // errno values belong to the generic category, which std::errc values compare against
    // directly.
    return {errno, std::generic_category()};
#endif
}

std::string ShownPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return ToUtf8(path.u16string());
#else
    return ToUtf8(FromUtf8(path.native()));
#endif
}

FileReadError::FileReadError(const std::filesystem::path& path, std::error_code code,
                             const std::string& reason)
    : FileError(Message("Cannot read", path, code, reason), path, code) {}

bool FileReadError::NotFound() const {
    return Code() == std::errc::no_such_file_or_directory;
}

FileWriteError::FileWriteError(const std::filesystem::path& path, std::error_code code,
                               const std::string& reason)
    : FileError(Message("Cannot write", path, code, reason), path, code) {}

}  // namespace bramtolix
