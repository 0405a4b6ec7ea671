#pragma once

#include <filesystem>
#include <system_error>

namespace bramtolix {

// A path made absolute, for the command line's OUT and the summary's folder.
// Windows: as the system makes it (GetFullPathNameW), never by putting the
// current drive in front: a drive path, a UNC path (\\server\share\...) and a
// \\?\ path keep their form; a relative path starts from the current folder, a
// drive-relative one ("C:foo") from that drive's current folder; "." and ".."
// are resolved and "/" becomes "\". The name of a device (see NamesDevice) is
// left as given: it names no place in a folder. POSIX: std::filesystem::absolute,
// which works lexically. An empty path cannot be made absolute: the first
// form throws std::filesystem::filesystem_error, the second sets `error`,
// both as std::filesystem::absolute does.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);
std::filesystem::path AbsolutePath(const std::filesystem::path& path, std::error_code& error);

#ifdef _WIN32

// What the system's calls are given for `path`: its absolute form as
// AbsolutePath makes it, or, where that reaches the classic limit of MAX_PATH
// characters, the same path as \\?\C:\... or \\?\UNC\server\share\..., which
// every call takes whatever its length, even where the system's long-path
// switch is off. A device comes as the system names it, \\.\NAME. An empty
// path stays empty, and so does the call that is given it fail.
std::filesystem::path SystemCallPath(const std::filesystem::path& path);

// True when `path` names a device rather than a file: CON, PRN, AUX, NUL,
// COM1 to COM9 and LPT1 to LPT9, with or without an extension, trailing
// spaces or a folder before them ("nul.txt", "C:\web\AUX"), on every Windows
// version (newer ones take fewer of these for devices); and whatever else the
// system itself names \\.\...: a \\.\ path, CONIN$, CONOUT$. A \\?\ or UNC
// path that ends in such a name names a file.
bool NamesDevice(const std::filesystem::path& path);

#endif

}  // namespace bramtolix
