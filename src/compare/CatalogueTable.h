#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSink.h"

namespace bramtolix {

// One item of a catalogue: its ID and list number, and where its name and
// icon file name lie in the table's text (the name, then the icon).
struct CatalogueItem {
    uint64_t textAt = 0;
    uint32_t id = 0;
    uint32_t list = 0;
    uint32_t nameSize = 0;
    uint32_t iconSize = 0;
};

// The items of one catalogue as the cabinet sees them, ordered by ID: where
// an ID is repeated, its first line counts, as in the export. The lines'
// texts are kept back to back in one block, so a table costs the
// catalogue's own size and a few words an item.
class CatalogueTable {
  public:
    // Room for texts of `bytes` in all, and for as many items as lines of
    // about 40 bytes take, so that a table of that size grows without copying.
    void Reserve(size_t bytes);

    void Add(uint32_t id, std::string_view name, std::string_view icon, uint32_t list);

    // Orders the items by ID and drops the later lines of a repeated ID;
    // call once, after the last Add.
    void Seal();

    size_t Size() const { return items_.size(); }
    const CatalogueItem& operator[](size_t index) const { return items_[index]; }
    std::string_view Name(const CatalogueItem& item) const {
        return std::string_view(text_).substr(item.textAt, item.nameSize);
    }
    std::string_view Icon(const CatalogueItem& item) const {
        return std::string_view(text_).substr(item.textAt + item.nameSize, item.iconSize);
    }
    // How many lines Seal dropped because an earlier line had their ID.
    size_t RepeatedIds() const { return repeated_; }

  private:
    std::string text_;
    std::vector<CatalogueItem> items_;
    size_t repeated_ = 0;
};

// A catalogue's bytes that are no catalogue; what() says which line and why.
class CatalogueFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The longest line taken: ten times what the longest name, with every unit
// escaped and coloured, and the longest icon file name come to.
constexpr size_t kLongestCatalogueLine = 64 * 1024;

// Reads the bytes of a catalogue, as they come, into a table. Every line is
// "ID|name|icon|list" and ends with CR LF; the ID and the list are decimal
// numbers of 32 bits without leading zeros, the name holds no "|", and name
// and icon are UTF-8. A name may hold CR or LF, and an icon "|" as well, so a
// line ends at the first "|", digits and CR LF after its name. Throws
// CatalogueFormatError at the first line that is not so.
class CatalogueParser : public ByteSink {
  public:
    // Which lines' texts are checked to be UTF-8: not those of the export,
    // which writes nothing else.
    enum class Texts { Checked, Trusted };
    // `expectedBytes`: about how many bytes will come, for the table's room.
    explicit CatalogueParser(Texts texts = Texts::Checked, size_t expectedBytes = 0)
        : texts_(texts) {
        table_.Reserve(expectedBytes);
    }

    void Write(std::string_view bytes) override;

    // The table, sealed; throws CatalogueFormatError when the bytes end
    // inside a line.
    CatalogueTable Finish();

  private:
    // Takes the line at the start of `bytes` into the table and answers its
    // length, or 0 when `bytes` does not hold the whole line yet.
    size_t TakeLine(std::string_view bytes);
    [[noreturn]] void Refuse(const std::string& what) const;

    Texts texts_;
    CatalogueTable table_;
    std::string pending_;  // the start of a line not yet whole
    int64_t lineNumber_ = 1;
};

}  // namespace bramtolix
