/*
 * Pairs the system path with FromUtf8 of the same argument; on Windows the bytes are read as UTF-8
 * through u8string.
 */
#include "ElementPathArgument.h"

#include "Utf.h"

namespace bramtolix {

ElementPath PathFromArgument(const std::string& argument) {
#ifdef _WIN32
    return {std::filesystem::path(std::u8string(argument.begin(), argument.end())),
            FromUtf8(argument)};
#else
    return {std::filesystem::path(argument), FromUtf8(argument)};
#endif
}

}  // namespace bramtolix
