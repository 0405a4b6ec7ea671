/*
 * Builds element files in memory, with RecordBytes filling single zero-filled records.
 * ElementFileBuilder stores records, count overrides, blocks, list 59 entries, a header tail and a
 * trailer in maps keyed by list number. The setters only record what to emit; BuildWithStarts lays
 * everything out in list order when Build, ListStarts or WriteTo runs. The count and length
 * overrides let a test write fields that disagree with the bytes after them. Each version's list
 * count and record sizes come from LayoutOf.
 */
#include "ElementFileBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "VersionTable.h"

namespace bramtolix::elementfile {

namespace {

// Throws for a version with no layout; the constructor calls this, so a builder never holds such a
// version.
const VersionLayout& LayoutOf(int version) {
    const VersionLayout* layout = FindVersionLayout(version);
    if (layout == nullptr)
        throw std::invalid_argument("unsupported version " + std::to_string(version));
    return *layout;
}

}  // namespace

// Keeps the low 32 bits, lowest byte first: 0x12345678 gives 78 56 34 12, and -1 gives four 0xFF
// bytes.
std::string Int32Bytes(int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// Truncates any existing file; a failure to open and a failure to write both leave the stream
// failed and are reported with the path.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// An offset at or past the end changes nothing, and a negative one becomes a huge size_t and also
// changes nothing. Bytes past the end are dropped, so Int32At(6, v) on an 8-byte record writes
// only v's two low bytes.
RecordBytes& RecordBytes::BytesAt(int offset, std::string_view bytes) {
    const size_t start = static_cast<size_t>(offset);
    if (start >= bytes_.size()) return *this;
    const size_t n = std::min(bytes.size(), bytes_.size() - start);
    std::memcpy(bytes_.data() + start, bytes.data(), n);
    return *this;
}

RecordBytes& RecordBytes::Int32At(int offset, int64_t value) {
    return BytesAt(offset, Int32Bytes(value));
}

// Each unit is written low byte first, so u"A" gives 41 00.
RecordBytes& RecordBytes::Utf16At(int offset, std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return BytesAt(offset, bytes);
}

ElementFileBuilder::ElementFileBuilder(int version) : version_(version) {
    LayoutOf(version);
}

int ElementFileBuilder::ListCount() const {
    return LayoutOf(version_).listCount;
}

int ElementFileBuilder::RecordSize(int list) const {
    return LayoutOf(version_).RecordSize(list);
}

RecordBytes ElementFileBuilder::Record(int list, uint32_t id) const {
    return RecordBytes(RecordSize(list)).Id(id);
}

// Pads with zeros or cuts to the list's size, so a record built for another list still fits this
// one.
ElementFileBuilder& ElementFileBuilder::AddRecord(int list, const RecordBytes& record) {
    std::string bytes = record.Bytes();
    bytes.resize(static_cast<size_t>(RecordSize(list)), '\0');
    lists_[list].records.push_back(std::move(bytes));
    return *this;
}

// A count of zero or less adds nothing.
ElementFileBuilder& ElementFileBuilder::AddRecords(int list, int count) {
    for (int i = 0; i < count; ++i) AddRecord(list, Record(list));
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetCountField(int list, int32_t count) {
    lists_[list].countField = count;
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetBlock(int afterList, std::string payload) {
    blocks_[afterList].payload = std::move(payload);
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetBlockLengthField(int afterList, int32_t length) {
    blocks_[afterList].lengthField = length;
    return *this;
}

ElementFileBuilder& ElementFileBuilder::AddTalkEntry(TalkEntry entry) {
    talkEntries_.push_back(std::move(entry));
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetTalkListBytes(std::string bytes) {
    talkBytes_ = std::move(bytes);
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetHeaderTail(std::string bytes) {
    headerTail_ = std::move(bytes);
    return *this;
}

ElementFileBuilder& ElementFileBuilder::SetTrailer(std::string bytes) {
    trailer_ = std::move(bytes);
    return *this;
}

// Writes the entry count, then for each entry 132 bytes of 0x11 and its block count. Each block
// then gets 8 bytes of 0x22, its length in units, its UTF-16LE text, its tail count and 136 bytes
// of 0x33 per tail record. One entry with one block "ab" and one tail record takes
// 4+132+4+8+4+4+4+136 = 296 bytes. A negative tail count is written as it is, but with no tail
// bytes.
std::string ElementFileBuilder::TalkListBytes() const {
    // Set bytes replace the whole list, and added entries are ignored.
    if (talkBytes_) return *talkBytes_;
    std::string out = Int32Bytes(static_cast<int64_t>(talkEntries_.size()));
    for (const TalkEntry& entry : talkEntries_) {
        out += std::string(132, '\x11');
        out += Int32Bytes(static_cast<int64_t>(entry.blocks.size()));
        for (const TalkBlock& block : entry.blocks) {
            out += std::string(8, '\x22');
            out += Int32Bytes(static_cast<int64_t>(block.text.size()));
            out +=
                RecordBytes(static_cast<int>(2 * block.text.size())).Utf16At(0, block.text).Bytes();
            out += Int32Bytes(block.tailRecords);
            out += std::string(static_cast<size_t>(std::max(0, block.tailRecords)) * 136, '\x33');
        }
    }
    return out;
}

// The version goes in as a single byte. The header tail is padded or cut to 7 bytes above version
// 7 and to 3 otherwise, so the header is 8 or 4 bytes.
std::string ElementFileBuilder::BuildWithStarts(std::map<int, int64_t>* starts) const {
    const bool hasBlocks = version_ > 7;
    std::string out(1, static_cast<char>(version_));
    std::string header = headerTail_;
    header.resize(hasBlocks ? 7 : 3, '\0');
    out += header;

    for (int list = 1; list <= ListCount(); ++list) {
        // Recorded before anything of the list is written, so it is the offset of the list's count
        // field.
        if (starts) (*starts)[list] = static_cast<int64_t>(out.size());
        // List 59 always comes from TalkListBytes, so records or a count set for list 59 never
        // reach the file.
        if (list == 59) {
            out += TalkListBytes();
            continue;
        }
        const auto found = lists_.find(list);
        // A list never touched writes a count of zero, or its override, and no records.
        const List empty;
        const List& content = found == lists_.end() ? empty : found->second;
        out +=
            Int32Bytes(content.countField.value_or(static_cast<int32_t>(content.records.size())));
        for (const std::string& record : content.records) out += record;

        // Each block is four 0x44 bytes, then the length (the payload's size unless overridden),
        // then the payload. Only the block after list 20 ends with four 0x55 bytes.
        if (hasBlocks && (list == 20 || list == 100)) {
            const auto blockFound = blocks_.find(list);
            const Block emptyBlock;
            const Block& block = blockFound == blocks_.end() ? emptyBlock : blockFound->second;
            out += "\x44\x44\x44\x44";
            out +=
                Int32Bytes(block.lengthField.value_or(static_cast<int32_t>(block.payload.size())));
            out += block.payload;
            if (list == 20) out += "\x55\x55\x55\x55";
        }
    }
    return out + trailer_;
}

// Builds the whole file just to learn the offsets, so it costs as much as Build.
std::map<int, int64_t> ElementFileBuilder::ListStarts() const {
    std::map<int, int64_t> starts;
    BuildWithStarts(&starts);
    return starts;
}

std::string ElementFileBuilder::Build() const {
    return BuildWithStarts(nullptr);
}

void ElementFileBuilder::WriteTo(const std::filesystem::path& path) const {
    WriteFileBytes(path, Build());
}

}  // namespace bramtolix::elementfile
