#include "ElementItems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "ElementVersion.h"
#include "ListKind.h"
#include "ReadOnlyFile.h"
#include "ReaderFault.h"

namespace bramtolix {

static_assert(std::endian::native == std::endian::little,
              "names are copied as stored, in UTF-16LE");

namespace {

constexpr size_t kChunkBytes = 1 << 20;  // records are read a large block at a time

// Copies `length` bytes of a record from `offset` into `field`; what lies past
// the record's end stays zero.
void CopyField(void* field, const unsigned char* record, int recordSize, int offset, int length) {
    const int available = std::clamp(recordSize - offset, 0, length);
    if (available > 0) std::memcpy(field, record + offset, static_cast<size_t>(available));
}

void BuildRecord(TElemList& out, const unsigned char* record, int recordSize,
                 const RecordShape& shape) {
    CopyField(&out.id, record, recordSize, 0, sizeof out.id);
    CopyField(out.name.data(), record, recordSize, shape.nameOffset, shape.nameBytes);
    if (shape.iconOffset >= 0) {
        CopyField(out.icon.data(), record, recordSize, shape.iconOffset, kIconBytes);
    }
    if (shape.showLevel) {
        CopyField(&out.show_level, record, recordSize, kShowLevelOffset, sizeof out.show_level);
    }
}

bool Extracted(const ElementLayout& layout, int list, const ListSet* onlyLists) {
    const ListEntry& entry = layout.ListInfo[list];
    return ListKind(list, layout.versionRow->version) != 0 && entry.recordCount > 0 &&
           entry.recordSize > 0 && (onlyLists == nullptr || onlyLists->test(list));
}

void Release(TElemItems& items) {
    TElemItems().swap(items);
}

// Appends the records to ElemItems, reserving their whole size up front; a
// record that cannot be added (memory ran out) is left out and remembered.
class ItemsSink : public RecordSink {
  public:
    explicit ItemsSink(TElemItems& items) : items_(items) {}

    void Expect(size_t records) override {
        try {
            items_.reserve(items_.size() + records);
        } catch (const std::bad_alloc&) {
            // Go on record by record.
        }
    }

    void Add(const TElemList& record) override {
        try {
            items_.push_back(record);
        } catch (const std::bad_alloc&) {
            complete_ = false;
        }
    }

    bool Complete() const { return complete_; }

  private:
    TElemItems& items_;
    bool complete_ = true;
};

}  // namespace

bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, RecordSink& sink,
                    MessageSink& messages, const ListSet* onlyLists) {
    const int listCount = layout.versionRow->listCount;
    size_t total = 0;
    for (int list = 1; list <= listCount; ++list) {
        if (Extracted(layout, list, onlyLists)) total += layout.ListInfo[list].recordCount;
    }
    sink.Expect(total);

    std::vector<unsigned char> chunk;
    for (int list = 1; list <= listCount; ++list) {
        if (!Extracted(layout, list, onlyLists)) continue;
        const ListEntry& entry = layout.ListInfo[list];
        const RecordShape& shape = ShapeFields(ListKind(list, layout.versionRow->version));
        const int64_t size = entry.recordSize;
        const int32_t perChunk = static_cast<int32_t>(std::max<int64_t>(1, kChunkBytes / size));
        chunk.resize(static_cast<size_t>(std::min(perChunk, entry.recordCount) * size));
        const int64_t first = entry.listStart + 4;
        // Every record of a list fills the same bytes of the scratch record, so
        // what lies beyond them stays zero from here on.
        TElemList record;
        record.list = static_cast<uint8_t>(list);

        for (int32_t index = 0; index < entry.recordCount; index += perChunk) {
            const int32_t records = std::min(perChunk, entry.recordCount - index);
            const int64_t position = first + index * size;
            if (!file.ReadAt(position, chunk.data(), static_cast<size_t>(records * size))) {
                messages.ShowMessage(ReaderFault{ReaderFault::Kind::EndsEarly, list}.Message());
                return false;
            }
            for (int32_t k = 0; k < records; ++k) {
                BuildRecord(record, chunk.data() + k * size, entry.recordSize, shape);
                record.numinlist = index + k;
                record.offset = position + k * size;
                sink.Add(record);
            }
        }
    }
    return true;
}

bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, TElemItems& items,
                    MessageSink& messages, const ListSet* onlyLists) {
    ItemsSink sink(items);
    if (!ExtractRecords(file, layout, sink, messages, onlyLists)) {
        Release(items);
        return false;
    }
    return sink.Complete();
}

bool LoadElementItems(ReadOnlyFile& file, TElemItems& items, int& version, MessageSink& messages,
                      const ListSet* onlyLists) {
    Release(items);
    ElementLayout layout;
    if (!SelectVersionLayout(file, version, layout, messages)) return false;
    return ExtractRecords(file, layout, items, messages, onlyLists);
}

bool LoadElementItems(const std::filesystem::path& path, TElemItems& items, int& version,
                      MessageSink& messages, const ListSet* onlyLists) {
    Release(items);
    std::optional<ReadOnlyFile> file = OpenIfPresent(path);
    return file && LoadElementItems(*file, items, version, messages, onlyLists);
}

}  // namespace bramtolix
