#pragma once

#include <string>

#include "ItemNamesExport.h"
#include "SystemPath.h"

namespace bramtolix {

// A path given on the command line. On POSIX systems the system takes it as
// the bytes given, whatever they are; messages show it as UTF-8 with invalid
// bytes replaced. Elsewhere it is UTF-8. An output path is made absolute by
// AbsolutePath, which on Windows keeps drive, UNC and \\?\ paths as they are.
ElementPath PathFromArgument(const std::string& argument);

}  // namespace bramtolix
