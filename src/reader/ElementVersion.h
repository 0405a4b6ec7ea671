#pragma once

#include <filesystem>

#include "ListLayout.h"
#include "MessageSink.h"

namespace bramtolix {

// Reads the version byte, the file's first byte. False, silently and with
// `version` untouched, when no file exists at `path`; false with a message
// for a file of zero bytes. Throws ElementFileError when the file cannot be
// opened.
bool ReadElementVersion(const std::filesystem::path& path, int& version, MessageSink& messages);

// Reads the version, selects its row and scans the file's lists with it into
// `layout`. False with a message for an unsupported version (the layout is
// then left as it was) or a failed scan.
bool SelectVersionLayout(const std::filesystem::path& path, int& version, ElementLayout& layout,
                         MessageSink& messages);

}  // namespace bramtolix
