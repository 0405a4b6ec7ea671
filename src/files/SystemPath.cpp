#include "SystemPath.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

#include "FileError.h"
#endif

namespace bramtolix {

#ifdef _WIN32

namespace {

constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool IsName(std::wstring_view name, std::wstring_view upper) {
    if (name.size() != upper.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (AsciiUpper(name[i]) != upper[i]) return false;
    }
    return true;
}

// The device that the last name of a path stands for by the classic rule, or
// nothing: that name up to its first "." or ":", less trailing spaces, is CON,
// PRN, AUX, NUL, COMn or LPTn (n from 1 to 9) in any case. Checked here, not
// only by the system, so that every Windows version refuses the same names. A
// path that starts with two separators (UNC, \\?\, \\.\) is left to the system.
std::wstring_view ClassicDeviceName(std::wstring_view path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return {};
    if (path.size() >= 2 && path[1] == L':') path.remove_prefix(2);
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            path.remove_prefix(i);
            break;
        }
    }
    std::wstring_view name = path.substr(0, path.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    if (IsName(name, L"CON") || IsName(name, L"PRN") || IsName(name, L"AUX") ||
        IsName(name, L"NUL")) {
        return name;
    }
    const bool numbered = name.size() == 4 && name[3] >= L'1' && name[3] <= L'9' &&
                          (IsName(name.substr(0, 3), L"COM") || IsName(name.substr(0, 3), L"LPT"));
    return numbered ? name : std::wstring_view{};
}

// The system's full path of `path` (GetFullPathNameW), \\.\NAME for a
// device; empty with `error` set when the system makes none.
std::wstring FullPath(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    if (path.empty()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    const std::wstring_view device = ClassicDeviceName(path.native());
    if (!device.empty()) return std::wstring(kDevicePrefix) + std::wstring(device);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            error = LastSystemError();
            if (!error) error = std::make_error_code(std::errc::invalid_argument);
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);  // too small: the size asked for holds the path and its NUL
    }
}

}  // namespace

std::filesystem::path AbsolutePath(const std::filesystem::path& path, std::error_code& error) {
    const std::wstring full = FullPath(path, error);
    if (error) return {};
    return full.starts_with(kDevicePrefix) ? path : std::filesystem::path(full);
}

std::filesystem::path SystemCallPath(const std::filesystem::path& path) {
    std::error_code error;
    const std::wstring full = FullPath(path, error);
    // The call is given the path as it is and fails with the system's reason.
    if (error) return path;
    if (full.size() < MAX_PATH || full.starts_with(kLongPrefix) ||
        full.starts_with(kDevicePrefix)) {
        return full;
    }
    if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
    return std::wstring(kLongPrefix) + full;
}

bool NamesDevice(const std::filesystem::path& path) {
    std::error_code error;
    return FullPath(path, error).starts_with(kDevicePrefix);
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = AbsolutePath(path, error);
    if (error) throw std::filesystem::filesystem_error("cannot make absolute path", path, error);
    return absolute;
}

#else

std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
    return std::filesystem::absolute(path);
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path, std::error_code& error) {
    return std::filesystem::absolute(path, error);
}

#endif

}  // namespace bramtolix
