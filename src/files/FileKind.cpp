/*
 * Turns POSIX file mode bits into the text shown when a name is refused as no regular file.
 */
#include "FileKind.h"

#include <sys/stat.h>

namespace bramtolix {

std::string NotRegularReason(unsigned mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
#ifdef S_ISSOCK
                       : S_ISSOCK(mode) ? "a socket"
#endif
                                        : nullptr;
    // A mode that no test names, such as a socket where S_ISSOCK is not defined, gets the text
    // without a kind.
    return kind ? std::string("not a regular file (") + kind + ")" : "not a regular file";
}

}  // namespace bramtolix
