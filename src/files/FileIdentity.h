#pragma once

#include <cstdint>

namespace bramtolix {

// Which file a name leads to: two names of one file (another spelling, a link,
// a hard link) give the same identity. POSIX: device and inode; Windows: volume
// serial number and file index.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace bramtolix
