#pragma once

#include <cstdint>

#include "ElementFileBuilder.h"

namespace bramtolix {

// What the item lists' names and icon paths are like.
enum class TextProfile {
    Usual,  // as the game's files hold them: few icons, mostly plain names
    Hard,   // what asks most of the catalogue's columns (HardSyntheticText.h)
};

struct GeneratorOptions {
    int version = 156;
    uint64_t seed = 1;
    int sizeMb = 0;  // 0: a few records a list; otherwise about this many MiB
    // When above 0: list 59 holds one entry of about this many MiB of empty
    // text blocks, 16 bytes each, the densest walk a file can ask for.
    int denseTalkMb = 0;
    TextProfile profile = TextProfile::Usual;
    // When above 0: about this share in percent of all records repeat an
    // earlier record's ID (at 100 every record has the first one's).
    int duplicatePercent = 0;
};

// The largest file the generator builds; it is held in memory while built.
constexpr int kMaxGeneratedMb = 1024;

// A synthetic element file of any supported version, the same for the same
// options: items with names and icon paths as the game's files hold them,
// repeated IDs across and within lists, IDs of 2^31 and above, the blocks
// after lists 20 and 100 and nested entries in list 59. With a size, the
// item lists hold most of the records and every list stays within the
// record-count limit. The hard text profile changes the names and icon paths
// alone: the same lists hold the same number of records. Throws
// std::invalid_argument for an unsupported version or a size out of range.
elementfile::ElementFileBuilder GenerateElementFile(const GeneratorOptions& options);

}  // namespace bramtolix
