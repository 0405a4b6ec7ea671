#include "ListLayout.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "ReadOnlyFile.h"
#include "ReaderFault.h"

namespace bramtolix {

namespace {

constexpr int32_t kMaxListCount = 59'999;
constexpr int kLastSmallHeaderVersion = 7;
constexpr int64_t kCountBytes = 4;

// The two blocks that sit between lists in every version above 7: a 4-byte
// field, the length L, L bytes and, after list 20 only, 4 more bytes.
struct BlockAfterList {
    int list;
    int64_t fixedBytes;
};
constexpr BlockAfterList kBlocks[] = {{20, 12}, {100, 8}};

// Talk list pieces.
constexpr int64_t kEntryHeadBytes = 132;
constexpr int64_t kBlockHeadBytes = 8;
constexpr int64_t kTailRecordBytes = 136;

[[noreturn]] void EndsEarly(int list) {
    throw ReaderFault{ReaderFault::Kind::EndsEarly, list};
}

// Inlined: the walk of list 59 reads two counts for every text block, and a
// file may hold millions of them.
inline int32_t ReadCount(ReadOnlyFile& file, int64_t position, int list) {
    int32_t value = 0;
    if (!file.ReadInt32(position, value)) [[unlikely]]
        EndsEarly(list);
    return value;
}

// A position reached by stepping over bytes that are not read must still lie
// inside the file.
int64_t Within(const ReadOnlyFile& file, int64_t position, int list) {
    if (position > file.Size()) EndsEarly(list);
    return position;
}

// `count` pieces of at least `smallest` bytes each must fit into what is left
// of the file after `position`: a count that cannot is refused before the walk
// over its pieces begins, however large it is.
void EnoughLeft(const ReadOnlyFile& file, int64_t position, int32_t count, int64_t smallest) {
    if (count > 0 && smallest * count > file.Size() - position) EndsEarly(kTalkList);
}

constexpr size_t kEmptyBlockBytes = kBlockHeadBytes + 2 * kCountBytes;

// A text block's two counts, as one word.
[[gnu::always_inline]] inline uint64_t CountsAt(const unsigned char* block) {
    uint64_t counts;
    std::memcpy(&counts, block + kBlockHeadBytes, sizeof counts);
    return counts;
}

// A text block without text and without tail records: its counts are zero.
[[gnu::always_inline]] inline bool EmptyBlockAt(const unsigned char* block) {
    return CountsAt(block) == 0;
}

// How many of the `room` blocks from `block` on are empty, every block as
// long as an empty one: four at a time while all four are, then one at a
// time.
[[gnu::always_inline]] inline size_t EmptyBlocksFrom(const unsigned char* block, size_t room) {
    constexpr size_t kAtOnce = 4;
    size_t empty = 0;
    for (; room - empty >= kAtOnce; empty += kAtOnce) {
        const unsigned char* const at = block + empty * kEmptyBlockBytes;
        const uint64_t counts = CountsAt(at) | CountsAt(at + kEmptyBlockBytes) |
                                CountsAt(at + 2 * kEmptyBlockBytes) |
                                CountsAt(at + 3 * kEmptyBlockBytes);
        if (counts != 0) break;
    }
    while (empty < room && EmptyBlockAt(block + empty * kEmptyBlockBytes)) ++empty;
    return empty;
}

// The length of the text block at `at` when it lies whole in `bytes`;
// 0 when it does not, or holds a negative text length.
[[gnu::always_inline]] inline size_t BlockLength(std::span<const unsigned char> bytes, size_t at) {
    if (at + kEmptyBlockBytes > bytes.size()) return 0;
    const int32_t textUnits = LittleEndianInt32(bytes.data() + at + kBlockHeadBytes);
    if (textUnits < 0) return 0;
    const size_t tailCount = at + kBlockHeadBytes + kCountBytes + 2 * size_t(textUnits);
    if (tailCount + kCountBytes > bytes.size()) return 0;
    const int32_t tails = LittleEndianInt32(bytes.data() + tailCount);
    const size_t end = tailCount + kCountBytes + kTailRecordBytes * size_t(std::max(tails, 0));
    return end <= bytes.size() ? end - at : 0;
}

// The walk of list 59 at the pace of reading. A file may hold millions of
// text blocks, and each block's length is known only from its counts, so the
// blocks that lie whole in the file's window are stepped over right there,
// without a checked read of each count:
// - a run of empty blocks (a sparse file's holes are one) goes at a fixed
//   step with nothing but the test of its counts, four blocks at once;
// - other blocks in a row tend to be alike: while each is as long as the one
//   before, the next position is taken from that length and not from the
//   counts just read, so the reads of many blocks overlap.
// A block that reaches past the window, or holds a negative text length, is
// left to the checked walk. Answers how many of at most `blocks` it stepped
// over, with `position` moved past them.
int32_t SkipBlocksInWindow(ReadOnlyFile& file, int64_t& position, int32_t blocks) {
    const std::span<const unsigned char> bytes = file.Bytes(position, kEmptyBlockBytes);
    size_t at = 0;
    int32_t skipped = 0;
    while (skipped < blocks) {
        const size_t room =
            std::min<size_t>((bytes.size() - at) / kEmptyBlockBytes, size_t(blocks - skipped));
        const size_t empty = EmptyBlocksFrom(bytes.data() + at, room);
        at += empty * kEmptyBlockBytes;
        skipped += static_cast<int32_t>(empty);
        const size_t length = skipped < blocks ? BlockLength(bytes, at) : 0;
        if (length == 0) break;
        do {
            at += length;
            ++skipped;
        } while (skipped < blocks && BlockLength(bytes, at) == length);
    }
    position += static_cast<int64_t>(at);
    return skipped;
}

int64_t SkipBlock(ReadOnlyFile& file, int64_t position, const BlockAfterList& block) {
    const int32_t length = ReadCount(file, position + 4, block.list);
    const int64_t next = position + block.fixedBytes + length;
    if (next < 0) throw ReaderFault{ReaderFault::Kind::ErrorInList, block.list};
    return Within(file, next, block.list);
}

}  // namespace

bool CheckListCount(int32_t count, int listNumber, MessageSink& messages) {
    if (count >= 0 && count <= kMaxListCount) return false;
    messages.ShowMessage(ReaderFault{ReaderFault::Kind::ErrorInList, listNumber}.Message());
    return true;
}

int64_t SkipTalkList(ReadOnlyFile& file, int64_t position) {
    const int32_t entries = ReadCount(file, position, kTalkList);
    position += kCountBytes;
    EnoughLeft(file, position, entries, kEntryHeadBytes + kCountBytes);
    for (int32_t entry = 0; entry < entries; ++entry) {
        position += kEntryHeadBytes;
        const int32_t blocks = ReadCount(file, position, kTalkList);
        position += kCountBytes;
        EnoughLeft(file, position, blocks, int64_t{kEmptyBlockBytes});
        // Every count is read inside the file, so a position that steps past
        // its end is caught by the next read, or by the check after the walk.
        for (int32_t block = 0; block < blocks;) {
            block += SkipBlocksInWindow(file, position, blocks - block);
            if (block == blocks) break;
            const int32_t textUnits = ReadCount(file, position + kBlockHeadBytes, kTalkList);
            if (textUnits < 0) [[unlikely]] {
                throw ReaderFault{ReaderFault::Kind::ErrorInList, kTalkList};
            }
            position += kBlockHeadBytes + kCountBytes + 2 * int64_t{textUnits};
            const int32_t tails = ReadCount(file, position, kTalkList);
            position += kCountBytes + kTailRecordBytes * std::max(tails, 0);
            ++block;
        }
    }
    return Within(file, position, kTalkList);
}

bool ScanListLayout(ReadOnlyFile& file, const VersionLayout& layout, TListInfo& info,
                    MessageSink& messages) {
    try {
        unsigned char versionByte = 0;
        if (!file.ReadAt(0, &versionByte, 1)) throw ReaderFault{ReaderFault::Kind::EndsEarly, 1};
        const bool hasBlocks = versionByte > kLastSmallHeaderVersion;
        int64_t position = hasBlocks ? 8 : 4;

        for (int list = 1; list <= layout.listCount; ++list) {
            ListEntry& entry = info[list];
            entry.listStart = position;
            entry.recordSize = layout.RecordSize(list);
            if (list == kTalkList) {
                entry.recordCount = 0;
                position = SkipTalkList(file, position);
                continue;
            }
            entry.recordCount = ReadCount(file, position, list);
            if (CheckListCount(entry.recordCount, list, messages)) return false;
            position = Within(
                file, position + kCountBytes + int64_t{entry.recordSize} * entry.recordCount, list);
            for (const BlockAfterList& block : kBlocks) {
                if (hasBlocks && block.list == list) position = SkipBlock(file, position, block);
            }
        }
        return true;
    } catch (const ReaderFault& fault) {
        messages.ShowMessage(fault.Message());
        return false;
    }
}

}  // namespace bramtolix
