#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ElemList.h"
#include "ListKind.h"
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
// still scanned whole). True when every record was extracted; on false
// `items` is empty. A record that cannot be added (memory ran out) is left
// out and the extraction goes on to the end; then `items` is emptied and
// std::bad_alloc thrown, so that the caller can say that memory ran out.
// Throws FileReadError when the system fails a read.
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

// A run of consecutive records of one list that the extraction reads with one
// read, of about 128 KiB at most (or one record, when that is larger).
struct RecordBlock {
    int list = 0;
    const RecordShape* shape = nullptr;  // of the list in this file
    int32_t recordSize = 0;
    int32_t firstIndex = 0;  // the index of the block's first record in its list
    int32_t count = 0;
    int64_t position = 0;  // the file position of the block's first record

    size_t Bytes() const { return static_cast<size_t>(count) * static_cast<size_t>(recordSize); }
};

// The blocks of every record that the extraction takes from a scanned layout
// (of every list with names, or of `onlyLists`), in list order and file order.
std::vector<RecordBlock> RecordBlocks(const ElementLayout& layout,
                                      const ListSet* onlyLists = nullptr);

// Fills `record` from record `index` of `block`, whose bytes `blockBytes`
// holds. Only the shape's fields are written, with list, numinlist and
// offset: `record` must hold zeros elsewhere, as a fresh TElemList does and
// as every record of the same list leaves it.
void FillRecord(TElemList& record, const RecordBlock& block, const unsigned char* blockBytes,
                int32_t index);

// The fields the catalogue takes from a record, read where they lie in the
// block's bytes: the ID, the name field's units and the icon field's bytes
// (none when the list's records carry no icon), NULs and all, as FillRecord
// would copy them.
struct CatalogueFields {
    uint32_t id = 0;
    std::u16string_view name;
    std::string_view icon;
};

// Whether the catalogue's fields of `block`'s records can be read in place:
// each lies whole inside its record, and the name on a two-byte boundary
// (`blockBytes` itself on one). Otherwise FillRecord copies them.
bool FieldsInPlace(const RecordBlock& block, const unsigned char* blockBytes);

// The catalogue's fields of record `index` of `block`, for a block whose
// fields can be read in place; valid while `blockBytes` is.
CatalogueFields FieldsOf(const RecordBlock& block, const unsigned char* blockBytes, int32_t index);

// The extraction step on its own: reads the records of a scanned layout from
// `file` and hands them to `sink`. A record that no longer lies inside the
// file (it has shrunk since the scan) ends it with the message that names the
// list, and false.
bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, RecordSink& sink,
                    MessageSink& messages, const ListSet* onlyLists = nullptr);

// The same into `items`, which is empty after a false answer; memory that
// ran out for a record throws std::bad_alloc once the extraction has ended,
// with `items` empty.
bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, TElemItems& items,
                    MessageSink& messages, const ListSet* onlyLists = nullptr);

}  // namespace bramtolix
