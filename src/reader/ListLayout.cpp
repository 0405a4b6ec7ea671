#include "ListLayout.h"

#include <algorithm>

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
        EnoughLeft(file, position, blocks, kBlockHeadBytes + 2 * kCountBytes);
        // Every count is read inside the file, so a position that steps past
        // its end is caught by the next read, or by the check after the walk.
        for (int32_t block = 0; block < blocks; ++block) {
            const int32_t textUnits = ReadCount(file, position + kBlockHeadBytes, kTalkList);
            if (textUnits < 0) [[unlikely]] {
                throw ReaderFault{ReaderFault::Kind::ErrorInList, kTalkList};
            }
            position += kBlockHeadBytes + kCountBytes + 2 * int64_t{textUnits};
            const int32_t tails = ReadCount(file, position, kTalkList);
            position += kCountBytes + kTailRecordBytes * std::max(tails, 0);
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
