#pragma once

#include "ListLayout.h"
#include "MessageSink.h"

namespace bramtolix {

class ReadOnlyFile;

// Reads the version byte, the file's first byte. False with a message for a
// file of zero bytes, with `version` untouched.
bool ReadElementVersion(ReadOnlyFile& file, int& version, MessageSink& messages);

// Reads the version, selects its row and scans the file's lists with it into
// `layout`, all through the one open file. False with a message for an
// unsupported version (the layout is then left as it was) or a failed scan.
// Throws FileReadError when the system fails a read.
bool SelectVersionLayout(ReadOnlyFile& file, int& version, ElementLayout& layout,
                         MessageSink& messages);

}  // namespace bramtolix
