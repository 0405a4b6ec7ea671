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

// Records are read a block at a time, small enough that the block is still
// in the processor's cache when its records are taken from it.
constexpr size_t kChunkBytes = 128 << 10;

// Copies the part of a field of `length` bytes at `offset` that the record
// holds into `field`; what lies past the record's end stays zero.
void CopyFieldPart(void* field, const unsigned char* record, int recordSize, int offset,
                   int length) {
    const int available = std::clamp(recordSize - offset, 0, length);
    if (available > 0) std::memcpy(field, record + offset, static_cast<size_t>(available));
}

// Copies a field of `Length` bytes at `offset` into `field`. A record nearly
// always holds its fields whole, and a whole field's length is known here, so
// the copy is a few wide moves in place.
template <int Length>
void CopyField(void* field, const unsigned char* record, int recordSize, int offset) {
    if (recordSize - offset >= Length) [[likely]] {
        std::memcpy(field, record + offset, Length);
    } else {
        CopyFieldPart(field, record, recordSize, offset, Length);
    }
}

void CopyName(TElemList& record, const unsigned char* bytes, int recordSize,
              const RecordShape& shape) {
    switch (shape.nameBytes) {
        case 64:
            CopyField<64>(record.name.data(), bytes, recordSize, shape.nameOffset);
            break;
        case 192:
            CopyField<192>(record.name.data(), bytes, recordSize, shape.nameOffset);
            break;
        default:
            CopyFieldPart(record.name.data(), bytes, recordSize, shape.nameOffset, shape.nameBytes);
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

std::vector<RecordBlock> RecordBlocks(const ElementLayout& layout, const ListSet* onlyLists) {
    std::vector<RecordBlock> blocks;
    for (int list = 1; list <= layout.versionRow->listCount; ++list) {
        if (!Extracted(layout, list, onlyLists)) continue;
        const ListEntry& entry = layout.ListInfo[list];
        const int64_t size = entry.recordSize;
        const int32_t perBlock = static_cast<int32_t>(std::max<int64_t>(1, kChunkBytes / size));
        for (int32_t index = 0; index < entry.recordCount; index += perBlock) {
            RecordBlock block;
            block.list = list;
            block.shape = &ShapeFields(ListKind(list, layout.versionRow->version));
            block.recordSize = entry.recordSize;
            block.firstIndex = index;
            block.count = std::min(perBlock, entry.recordCount - index);
            block.position = entry.listStart + 4 + index * size;
            blocks.push_back(block);
        }
    }
    return blocks;
}

void FillRecord(TElemList& record, const RecordBlock& block, const unsigned char* blockBytes,
                int32_t index) {
    const RecordShape& shape = *block.shape;
    const int size = block.recordSize;
    const unsigned char* bytes =
        blockBytes + static_cast<size_t>(index) * static_cast<size_t>(size);
    CopyField<sizeof record.id>(&record.id, bytes, size, 0);
    CopyName(record, bytes, size, shape);
    if (shape.iconOffset >= 0)
        CopyField<kIconBytes>(record.icon.data(), bytes, size, shape.iconOffset);
    if (shape.showLevel) {
        CopyField<sizeof record.show_level>(&record.show_level, bytes, size, kShowLevelOffset);
    }
    record.list = static_cast<uint8_t>(block.list);
    record.numinlist = block.firstIndex + index;
    record.offset = block.position + int64_t{index} * size;
}

bool FieldsInPlace(const RecordBlock& block, const unsigned char* blockBytes) {
    const RecordShape& shape = *block.shape;
    const int size = block.recordSize;
    const bool whole = size >= static_cast<int>(sizeof(uint32_t)) &&
                       shape.nameOffset + shape.nameBytes <= size &&
                       (shape.iconOffset < 0 || shape.iconOffset + kIconBytes <= size);
    const bool aligned = size % 2 == 0 && shape.nameOffset % 2 == 0 && shape.nameBytes % 2 == 0 &&
                         reinterpret_cast<uintptr_t>(blockBytes) % alignof(char16_t) == 0;
    return whole && aligned;
}

CatalogueFields FieldsOf(const RecordBlock& block, const unsigned char* blockBytes, int32_t index) {
    const RecordShape& shape = *block.shape;
    const unsigned char* bytes =
        blockBytes + static_cast<size_t>(index) * static_cast<size_t>(block.recordSize);
    CatalogueFields fields;
    std::memcpy(&fields.id, bytes, sizeof fields.id);
    // The block's bytes were read from the file as they are: the name's units
    // are looked at where they lie, on the two-byte boundary FieldsInPlace
    // asks for.
    fields.name = {reinterpret_cast<const char16_t*>(bytes + shape.nameOffset),
                   static_cast<size_t>(shape.nameBytes) / sizeof(char16_t)};
    if (shape.iconOffset >= 0) {
        fields.icon = {reinterpret_cast<const char*>(bytes + shape.iconOffset),
                       static_cast<size_t>(kIconBytes)};
    }
    return fields;
}

bool ExtractRecords(ReadOnlyFile& file, const ElementLayout& layout, RecordSink& sink,
                    MessageSink& messages, const ListSet* onlyLists) {
    const std::vector<RecordBlock> blocks = RecordBlocks(layout, onlyLists);
    size_t total = 0;
    size_t largest = 0;
    for (const RecordBlock& block : blocks) {
        total += static_cast<size_t>(block.count);
        largest = std::max(largest, block.Bytes());
    }
    sink.Expect(total);

    std::vector<unsigned char> bytes(largest);
    // Every record of a list fills the same bytes of the scratch record, so
    // what lies beyond them stays zero until the next list.
    TElemList record;
    for (const RecordBlock& block : blocks) {
        if (block.list != record.list) record = TElemList();
        if (!file.ReadAt(block.position, bytes.data(), block.Bytes())) {
            messages.ShowMessage(ReaderFault{ReaderFault::Kind::EndsEarly, block.list}.Message());
            return false;
        }
        for (int32_t index = 0; index < block.count; ++index) {
            FillRecord(record, block, bytes.data(), index);
            sink.Add(record);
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
    // Records left out for want of memory were passed over to the end; the
    // load then fails as memory does, so that the caller can say so.
    if (!sink.Complete()) {
        Release(items);
        throw std::bad_alloc();
    }
    return true;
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
