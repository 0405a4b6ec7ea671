#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace bramtolix {

// A path typed on the command line, in UTF-8.
std::filesystem::path PathFromUtf8(std::string_view typed);

// Tells `err` that there is nothing at the path typed.
void ReportMissingFile(const std::string& typed, std::ostream& err);

// False, after telling `err` that there is nothing at `path`, when no file or
// folder is there. (A folder is refused by the reader with its own reason.)
bool CheckInputExists(const std::filesystem::path& path, const std::string& typed,
                      std::ostream& err);

}  // namespace bramtolix
