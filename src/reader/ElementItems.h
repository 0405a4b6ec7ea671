#pragma once

#include <bitset>
#include <filesystem>

#include "ElemList.h"
#include "ListLayout.h"
#include "MessageSink.h"

namespace bramtolix {

class ReadOnlyFile;

// A choice of list numbers, 1 to kMaxLists.
using ListSet = std::bitset<kMaxLists + 1>;

// The one entry point of the reader: empties `items`, selects the file's
// version layout, scans it and reads every record of every named list into
// `items`, in list order and file order, all through the one open file.
// `onlyLists`, when given, limits the extraction to those lists (the layout is
// still scanned whole). True when every record was extracted; on false `items`
// is empty unless a record failed to be built (memory ran out), which leaves
// it out and goes on. Throws FileReadError when the system fails a read.
bool LoadElementItems(ReadOnlyFile& file, TElemItems& items, int& version, MessageSink& messages,
                      const ListSet* onlyLists = nullptr);

// The same for the file at `path`, opened once for the load: false, silently,
// when nothing is there. Throws FileReadError when the file cannot be opened.
bool LoadElementItems(const std::filesystem::path& path, TElemItems& items, int& version,
                      MessageSink& messages, const ListSet* onlyLists = nullptr);

// Where extracted records go, one at a time, in list order and file order.
class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // Called once, before the first record, with the number of records to come.
    virtual void Expect(size_t /*records*/) {}
    // The record is the extraction's own scratch: copy what is kept.
    virtual void Add(const TElemList& record) = 0;
};

// The extraction step on its own: reads the records of a scanned layout from
// `file` and hands them to `sink`. A record that no longer lies inside the
// file (it has shrunk since the scan) ends it with the message that names the
// list, and false.
bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, RecordSink& sink,
                    MessageSink& messages, const ListSet* onlyLists = nullptr);

// The same into `items`, which is empty after a false answer unless only a
// record failed to be built (memory ran out).
bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, TElemItems& items,
                    MessageSink& messages, const ListSet* onlyLists = nullptr);

}  // namespace bramtolix
