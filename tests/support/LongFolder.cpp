#include "LongFolder.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "TempDir.h"

namespace bramtolix::test {

namespace {

// Calls `visit(name, isFolder)` for each entry of the folder at the \\?\ path `folder`.
template <typename Visit>
void ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW found{};
    // A folder that is missing or cannot be read yields no entries.
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Skipping "." and ".." keeps RemoveFolder from recursing into the same folder or its
        // parent.
        if (name != L"." && name != L"..") {
            visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Removes the folder at the \\?\ path `folder` with everything in it.
void RemoveFolder(const std::wstring& folder) {
    // Depth first: RemoveDirectoryW removes only an empty folder, so the contents go first;
    // failures are ignored.
    ForEachEntry(folder, [&](const std::wstring& name, bool isFolder) {
        const std::wstring path = folder + L"\\" + name;
        if (isFolder) {
            RemoveFolder(path);
        } else {
            DeleteFileW(path.c_str());
        }
    });
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::filesystem::path LongForm(const std::filesystem::path& drivePath) {
    // For example C:\t\x becomes \\?\C:\t\x; the prefix only works on full drive paths.
    return L"\\\\?\\" + drivePath.native();
}

std::vector<std::string> LongFolderEntries(const std::filesystem::path& drivePath) {
    std::vector<std::string> names;
    ForEachEntry(LongForm(drivePath).native(),
                 [&](const std::wstring& name, bool) { names.push_back(Utf8Text(name)); });
    // Sorted so tests do not depend on the order the system lists entries.
    std::sort(names.begin(), names.end());
    return names;
}

LongFolder::LongFolder(const std::filesystem::path& base) {
    // Three names of 100 characters: past MAX_PATH, within each name's limit.
    path_ = base;
    for (const wchar_t letter : {L'a', L'b', L'c'}) {
        // "long-" plus 95 letters makes each name 100 characters, so three of them add over 300
        // characters to base.
        path_ /= L"long-" + std::wstring(95, letter);
        // Only the first pass sets top_, so it is the folder directly inside base.
        if (top_.empty()) top_ = path_;
        // Each folder is made through its long form because the plain path passes MAX_PATH once
        // the chain is deep.
        if (!CreateDirectoryW(LongForm(path_).c_str(), nullptr)) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "cannot make a long folder");
        }
    }
}

LongFolder::~LongFolder() {
    // Starting from top_ removes the whole chain and anything tests left inside it.
    RemoveFolder(LongForm(top_).native());
}

}  // namespace bramtolix::test
