#pragma once

#include <string>

namespace bramtolix {

// What a name that is no regular file leads to, for messages: "a folder",
// "a FIFO", "a device", "a socket". POSIX file mode bits.
std::string NotRegularReason(unsigned mode);

}  // namespace bramtolix
