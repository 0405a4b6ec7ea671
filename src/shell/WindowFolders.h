#pragma once

#include <filesystem>

namespace bramtolix {

// Where the window keeps its settings file Bramtolix.ini and writes the
// catalogue items_ext.txt.
struct WindowFolders {
    std::filesystem::path settings;
    std::filesystem::path catalogue;
};

// Both files beside the executable, as a copy in a folder of its user's keeps them.
WindowFolders BesideExecutable(const std::filesystem::path& executableFolder);

// The running user's own folders, each with a "bramtolix" subfolder: on Linux
// $XDG_CONFIG_HOME (or ~/.config) for the settings and $XDG_DATA_HOME (or
// ~/.local/share) for the catalogue, a relative value counting as unset; on
// Windows Qt's generic configuration and data locations (both %LOCALAPPDATA%).
WindowFolders UserFolders();

// The folder the package installs programs into (/usr/bin in the package).
std::filesystem::path InstalledProgramsFolder();

// Whether the running user may create files in `folder`.
bool CanWriteFolder(const std::filesystem::path& folder);

// Beside the executable when its folder is writable and is not the folder
// programs are installed into (where even root must not leave files);
// otherwise the user's folders.
WindowFolders ChooseWindowFolders(const std::filesystem::path& executableFolder,
                                  bool executableFolderWritable,
                                  const std::filesystem::path& installedProgramsFolder);

// The same for the running program: the folder's writability as the system
// answers it, and the folder the package installs programs into.
WindowFolders ChooseWindowFolders(const std::filesystem::path& executableFolder);

// Creates `folder` and its missing parents, each one only its user may enter
// (mode 0700 on POSIX), through no symbolic link of another user's
// (PathWalk.h). Throws FileWriteError naming `folder` and the reason.
void CreateMissingFolders(const std::filesystem::path& folder);

}  // namespace bramtolix
