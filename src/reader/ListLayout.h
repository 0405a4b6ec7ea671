#pragma once

#include <array>
#include <cstdint>

#include "ElemList.h"
#include "MessageSink.h"
#include "VersionTable.h"

namespace bramtolix {

class ReadOnlyFile;

// Where one list lies in the file.
struct ListEntry {
    int64_t listStart = 0;    // position of the list's 32-bit record count
    int32_t recordCount = 0;  // as read; 0 for list 59, which is no array of records
    int32_t recordSize = 0;   // from the version's row; 0 for list 59
};

// One entry a list number, 1 to kMaxLists; entry 0 is unused.
using TListInfo = std::array<ListEntry, kMaxLists + 1>;

// The layout of one file: its version's row and where each of its lists lies.
struct ElementLayout {
    const VersionLayout* versionRow = nullptr;
    TListInfo ListInfo{};
};

// The list that is no array of records but nested counted arrays.
constexpr int kTalkList = 59;

// Walks the file once and fills `info` for lists 1 to the layout's list count.
// False, with a message naming the list, for a count out of range, a length
// that cannot be read sensibly or a file that ends before its last list.
// Throws FileReadError when the system fails a read.
bool ScanListLayout(ReadOnlyFile& file, const VersionLayout& layout, TListInfo& info,
                    MessageSink& messages);

// The position just after list 59, walked from its entry-count field at
// `position`. Throws ReaderFault when the list reaches past the end of the file
// (also when a count asks for more entries, text blocks or tail records than
// the bytes left can hold, which is known before any of them is walked) or
// holds a negative text length.
int64_t SkipTalkList(ReadOnlyFile& file, int64_t position);

// True (rejected) for a count outside 0 to 59,999, after showing the message
// that names the list.
bool CheckListCount(int32_t count, int listNumber, MessageSink& messages);

}  // namespace bramtolix
