/*
 * Turns a typed UTF-8 path into a filesystem path and tells err when nothing is found there.
 */
#include "InputFile.h"

#include <system_error>

namespace bramtolix {

std::filesystem::path PathFromUtf8(std::string_view typed) {
    return std::filesystem::path(std::u8string(typed.begin(), typed.end()));
}

void ReportMissingFile(const std::string& typed, std::ostream& err) {
    err << "Cannot find \"" << typed << "\": no such file\n";
}

bool CheckInputExists(const std::filesystem::path& path, const std::string& typed,
                      std::ostream& err) {
    // The error_code overload of exists does not throw, and a failed query counts as missing.
    std::error_code error;
    if (std::filesystem::exists(path, error)) return true;
    ReportMissingFile(typed, err);
    return false;
}

}  // namespace bramtolix
