#include "WindowFolders.h"

#include <system_error>

#include "FileError.h"

#ifdef _WIN32
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "PathWalk.h"
#endif

namespace bramtolix {

namespace {

constexpr char kOwnFolderName[] = "bramtolix";

#ifdef _WIN32

std::filesystem::path GenericLocation(QStandardPaths::StandardLocation location) {
    return std::filesystem::path(QStandardPaths::writableLocation(location).toStdU16String()) /
           kOwnFolderName;
}

#else

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

// $variable, or `belowHome` in the home folder when the variable is unset,
// empty or relative (the base directory rules ignore a relative value).
std::filesystem::path XdgFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    if (value && std::filesystem::path(value).is_absolute()) return value;
    return HomeFolder() / belowHome;
}

#endif

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code missing;
    return std::filesystem::equivalent(a, b, missing);
}

}  // namespace

WindowFolders BesideExecutable(const std::filesystem::path& executableFolder) {
    const std::filesystem::path folder = std::filesystem::absolute(executableFolder);
    return {folder, folder};
}

WindowFolders UserFolders() {
#ifdef _WIN32
    return {GenericLocation(QStandardPaths::GenericConfigLocation),
            GenericLocation(QStandardPaths::GenericDataLocation)};
#else
    return {XdgFolder("XDG_CONFIG_HOME", ".config") / kOwnFolderName,
            XdgFolder("XDG_DATA_HOME", ".local/share") / kOwnFolderName};
#endif
}

std::filesystem::path InstalledProgramsFolder() {
    return BRAMTOLIX_INSTALL_BINDIR;
}

bool CanWriteFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
    // Folder rights on Windows are access lists: only a file made there tells.
    QTemporaryFile probe(QString::fromStdU16String((folder / "bramtolix-XXXXXX.tmp").u16string()));
    return probe.open();
#else
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

WindowFolders ChooseWindowFolders(const std::filesystem::path& executableFolder,
                                  bool executableFolderWritable,
                                  const std::filesystem::path& installedProgramsFolder) {
    if (!executableFolderWritable || SameFolder(executableFolder, installedProgramsFolder)) {
        return UserFolders();
    }
    return BesideExecutable(executableFolder);
}

WindowFolders ChooseWindowFolders(const std::filesystem::path& executableFolder) {
    return ChooseWindowFolders(executableFolder, CanWriteFolder(executableFolder),
                               InstalledProgramsFolder());
}

void CreateMissingFolders(const std::filesystem::path& folder) {
#ifdef _WIN32
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw FileWriteError(folder, error);
#else
    // Made one folder at a time from the one before, through no link of a
    // stranger's, as the files in it are reached later.
    WalkToFolder(
        folder, {.shown = folder, .forWriting = true, .missing = PathWalk::Missing::CreateFolders});
#endif
}

}  // namespace bramtolix
