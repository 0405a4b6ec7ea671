#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramtolix::elementfile {

// The bytes of one fixed-size record, zero-filled, with fields put at chosen
// offsets. Fields that reach past the record's end are cut.
class RecordBytes {
  public:
    explicit RecordBytes(int size) : bytes_(static_cast<size_t>(size), '\0') {}

    RecordBytes& Int32At(int offset, int64_t value);  // little-endian, low 32 bits
    RecordBytes& Id(uint32_t id) { return Int32At(0, id); }
    RecordBytes& Utf16At(int offset, std::u16string_view text);  // UTF-16LE, no terminator
    RecordBytes& BytesAt(int offset, std::string_view bytes);

    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// One text block of an entry of list 59.
struct TalkBlock {
    std::u16string text;
    int32_t tailRecords = 0;
};

// One entry of list 59.
struct TalkEntry {
    std::vector<TalkBlock> blocks;
};

// Writes element files of any supported version byte by byte: the header, each
// list's count and records, the blocks after lists 20 and 100 (versions above
// 7), and the nested arrays of list 59. Lists left alone hold no records.
class ElementFileBuilder {
  public:
    explicit ElementFileBuilder(int version);

    int Version() const { return version_; }
    int ListCount() const;
    int RecordSize(int list) const;

    // A record of the list's size with the given ID and the rest zero.
    RecordBytes Record(int list, uint32_t id = 0) const;

    ElementFileBuilder& AddRecord(int list, const RecordBytes& record);
    ElementFileBuilder& AddRecords(int list, int count);  // zero-filled records
    // Writes `count` as the list's count field, whatever records it holds.
    ElementFileBuilder& SetCountField(int list, int32_t count);
    // The payload of the block after list 20 or 100 (its length field follows it).
    ElementFileBuilder& SetBlock(int afterList, std::string payload);
    // Writes `length` as the block's length field, whatever its payload.
    ElementFileBuilder& SetBlockLengthField(int afterList, int32_t length);
    ElementFileBuilder& AddTalkEntry(TalkEntry entry);
    // Replaces the whole of list 59 by these bytes (for malformed walks).
    ElementFileBuilder& SetTalkListBytes(std::string bytes);
    // Header bytes after the version byte.
    ElementFileBuilder& SetHeaderTail(std::string bytes);
    // Bytes after the last list, which the reader ignores.
    ElementFileBuilder& SetTrailer(std::string bytes);

    // Where each list's count field lies in the built file.
    std::map<int, int64_t> ListStarts() const;

    std::string Build() const;
    void WriteTo(const std::filesystem::path& path) const;

  private:
    struct List {
        std::vector<std::string> records;
        std::optional<int32_t> countField;
    };
    struct Block {
        std::string payload;
        std::optional<int32_t> lengthField;
    };
    std::string TalkListBytes() const;
    std::string BuildWithStarts(std::map<int, int64_t>* starts) const;

    int version_;
    std::string headerTail_;
    std::map<int, List> lists_;
    std::map<int, Block> blocks_;
    std::vector<TalkEntry> talkEntries_;
    std::optional<std::string> talkBytes_;
    std::string trailer_;
};

// Little-endian bytes of a 32-bit value.
std::string Int32Bytes(int64_t value);

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace bramtolix::elementfile
