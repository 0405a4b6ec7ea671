/*
 * Turns a catalogue's bytes, in blocks of any size, into a CatalogueTable. Write keeps an
 * unfinished line in pending_, and TakeLine parses whole lines from the front and Adds them.
 * Finish refuses leftover bytes, then Seals. Seal stable-sorts the items by ID and keeps the first
 * line of each ID. Every format fault throws CatalogueFormatError naming the line reached so far.
 */
#include "CatalogueTable.h"

#include <algorithm>
#include <limits>

#include "Utf.h"

namespace bramtolix {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of decimal digits without leading zeros that fits in 32 bits, or false.
bool ReadNumber(std::string_view digits, uint32_t& value) {
    // Ten digits are the most a 32-bit value needs, and ten digits cannot overflow the 64-bit sum,
    // so one range check after the loop is enough. Example: 4294967296 passes the length test and
    // is refused by the maximum check.
    if (digits.empty() || digits.size() > 10) return false;
    if (digits.size() > 1 && digits.front() == '0') return false;
    uint64_t number = 0;
    for (const char digit : digits) number = number * 10 + static_cast<uint64_t>(digit - '0');
    if (number > std::numeric_limits<uint32_t>::max()) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Where the "|", digits and CR LF that end a line start, searching from
// `from`; npos when `bytes` ends before one is found.
size_t FindLineEnd(std::string_view bytes, size_t from) {
    for (size_t bar = bytes.find('|', from); bar != std::string_view::npos;
         bar = bytes.find('|', bar + 1)) {
        size_t at = bar + 1;
        while (at < bytes.size() && IsDigit(bytes[at])) ++at;
        // The digits reach the end, or only one byte follows them, so the CR LF may still be on
        // its way; npos asks for more bytes instead of judging this bar.
        if (at + 1 >= bytes.size()) return std::string_view::npos;
        // A bar that is not followed by at least one digit and then CR LF belongs to the icon, and
        // the search moves on. Example: from the icon start of "a|b|7\r\n", the bar before "b" is
        // skipped and the one before "7" is returned.
        if (at > bar + 1 && bytes[at] == '\r' && bytes[at + 1] == '\n') return bar;
    }
    return std::string_view::npos;
}

}  // namespace

void CatalogueTable::Reserve(size_t bytes) {
    text_.reserve(bytes);
    items_.reserve(bytes / 40);
}

void CatalogueTable::Add(uint32_t id, std::string_view name, std::string_view icon, uint32_t list) {
    // textAt is where the name begins in text_. The name and icon are stored back to back with no
    // separator, and their sizes recover them.
    items_.push_back({text_.size(), id, list, static_cast<uint32_t>(name.size()),
                      static_cast<uint32_t>(icon.size())});
    text_.append(name);
    text_.append(icon);
}

void CatalogueTable::Seal() {
    // stable_sort keeps lines of equal ID in file order, so unique, which keeps the first of each
    // run, keeps the earliest line of a repeated ID.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const CatalogueItem& a, const CatalogueItem& b) { return a.id < b.id; });
    const auto firsts =
        std::unique(items_.begin(), items_.end(),
                    [](const CatalogueItem& a, const CatalogueItem& b) { return a.id == b.id; });
    // The dropped items all lie after firsts; repeated_ adds their count.
    repeated_ += static_cast<size_t>(items_.end() - firsts);
    items_.erase(firsts, items_.end());
    // Gives back the room Reserve took for items that never came.
    items_.shrink_to_fit();
}

void CatalogueParser::Write(std::string_view bytes) {
    // A line left unfinished by the last call is completed by appending the new block. Otherwise
    // lines are parsed straight from the caller's bytes without copying, and only the unfinished
    // tail is stored.
    const bool continued = !pending_.empty();
    if (continued) pending_.append(bytes);
    const std::string_view rest = continued ? std::string_view(pending_) : bytes;
    size_t at = 0;
    while (at < rest.size()) {
        const size_t length = TakeLine(rest.substr(at));
        if (length == 0) break;
        at += length;
    }
    // What is left is the start of a line. Past the limit it is refused instead of being buffered
    // without end.
    if (rest.size() - at > kLongestCatalogueLine)
        Refuse("no \"|\", list number and CR LF within " + std::to_string(kLongestCatalogueLine) +
               " bytes");
    if (continued) {
        pending_.erase(0, at);
    } else {
        pending_.assign(rest.substr(at));
    }
}

CatalogueTable CatalogueParser::Finish() {
    if (!pending_.empty()) Refuse("no \"|\", list number and CR LF at its end");
    table_.Seal();
    return std::move(table_);
}

size_t CatalogueParser::TakeLine(std::string_view bytes) {
    size_t idEnd = 0;
    while (idEnd < bytes.size() && IsDigit(bytes[idEnd])) ++idEnd;
    // Digits that run to the end may be an ID still arriving, so 0 asks for more bytes before the
    // ID is judged.
    if (idEnd == bytes.size()) return 0;
    if (idEnd == 0 || bytes[idEnd] != '|') Refuse("no item ID and \"|\" at its start");
    const size_t nameEnd = bytes.find('|', idEnd + 1);
    if (nameEnd == std::string_view::npos) return 0;
    const size_t iconEnd = FindLineEnd(bytes, nameEnd + 1);
    if (iconEnd == std::string_view::npos) return 0;
    // FindLineEnd found digits and then CR LF after iconEnd, and digits hold no CR, so the first
    // CR from there is the line's end.
    const size_t crlf = bytes.find('\r', iconEnd);

    uint32_t id = 0;
    uint32_t list = 0;
    if (!ReadNumber(bytes.substr(0, idEnd), id))
        Refuse("the item ID is no number from 0 to 4294967295 without leading zeros");
    if (!ReadNumber(bytes.substr(iconEnd + 1, crlf - iconEnd - 1), list))
        Refuse("the list number is no number from 0 to 4294967295 without leading zeros");
    const std::string_view name = bytes.substr(idEnd + 1, nameEnd - idEnd - 1);
    const std::string_view icon = bytes.substr(nameEnd + 1, iconEnd - nameEnd - 1);
    if (texts_ == Texts::Checked) {
        if (!IsUtf8(name)) Refuse("the name is not UTF-8");
        if (!IsUtf8(icon)) Refuse("the icon file name is not UTF-8");
    }
    table_.Add(id, name, icon, list);

    // The length runs through the LF, so the next line starts right after it.
    const size_t length = crlf + 2;
    // The export writes no line break inside a line; a catalogue from
    // elsewhere may hold one in a name.
    lineNumber_ +=
        texts_ == Texts::Trusted
            ? 1
            : std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length), '\n');
    return length;
}

void CatalogueParser::Refuse(const std::string& what) const {
    throw CatalogueFormatError("line " + std::to_string(lineNumber_) + ": " + what);
}

}  // namespace bramtolix
