/*
 * Reads one line of dump output back into a DumpedRecord and compares it with a loaded TElemList.
 * ReadDumpLine first rejects invalid UTF-8 by round-tripping the line. ReadFields then drives a
 * JsonCursor through the seven members in their fixed order, with no extra member and nothing
 * after the closing brace. The icon arrives as a hex string that HexBytes turns into raw bytes.
 * Describes checks every field against the record's stored values.
 */
#include "DumpedRecord.h"

#include <charconv>
#include <utility>

#include "Utf.h"

namespace bramtolix::fuzzing {

namespace {

// Maps a hexadecimal digit of either case to 0..15, or -1 for any other character, which callers
// treat as a failed read.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The unit that a backslash and this character stand for in a JSON string,
// or 0 when they are no short escape.
char16_t ShortEscape(char escape) {
    switch (escape) {
        case '"':
            return u'"';
        case '\\':
            return u'\\';
        case '/':
            return u'/';
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        default:
            return 0;
    }
}

// Reads JSON tokens off a line, one after another; every read skips the
// spaces in front of its token and answers false when the token is not there.
class JsonCursor {
  public:
    // Holds only a view, so the line must outlive the cursor; at_ never passes text_.size(), which
    // keeps every substr below in range.
    explicit JsonCursor(std::string_view text) : text_(text) {}

    bool Token(std::string_view token) {
        SkipSpaces();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }

    // Reads a decimal integer, minus sign allowed, plus sign not. For "-12," it stores -12 and
    // stops at the comma; a value too large for int64_t fails with result_out_of_range.
    bool Integer(int64_t& value) {
        SkipSpaces();
        const char* first = text_.data() + at_;
        const auto [end, error] = std::from_chars(first, text_.data() + text_.size(), value);
        if (error != std::errc()) return false;
        at_ += static_cast<size_t>(end - first);
        return true;
    }

    // No spaces are skipped inside the quotes. On failure, value keeps whatever was decoded before
    // the bad character.
    bool String(std::u16string& value) {
        value.clear();
        if (!Token("\"")) return false;
        while (at_ < text_.size()) {
            const char next = text_[at_];
            if (next == '"') {
                ++at_;
                return true;
            }
            // A raw byte below 0x20 is not allowed unescaped in a JSON string, so it fails the
            // read rather than being copied.
            if (static_cast<unsigned char>(next) < 0x20) return false;
            const bool read = next == '\\' ? Escape(value) : PlainRun(value);
            if (!read) return false;
        }
        // The text ended before a closing quote.
        return false;
    }

    // `"name": ` in front of a member's value.
    bool Member(std::u16string_view name) {
        std::u16string key;
        return String(key) && key == name && Token(":");
    }

    bool AtEnd() {
        SkipSpaces();
        return at_ == text_.size();
    }

  private:
    // Only space and tab count, so a CR left at the line's end makes AtEnd fail.
    void SkipSpaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    // A backslash escape, the cursor on its backslash.
    bool Escape(std::u16string& value) {
        // The backslash needs at least one character after it.
        if (at_ + 1 >= text_.size()) return false;
        const char escape = text_[at_ + 1];
        at_ += 2;
        if (escape != 'u') {
            const char16_t unit = ShortEscape(escape);
            if (unit != 0) value.push_back(unit);
            return unit != 0;
        }
        if (at_ + 4 > text_.size()) return false;
        int unit = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = HexValue(text_[at_ + k]);
            if (digit < 0) return false;
            unit = unit * 16 + digit;
        }
        at_ += 4;
        value.push_back(static_cast<char16_t>(unit));
        return true;
    }

    // Characters that stand for themselves, up to the next quote or backslash.
    bool PlainRun(std::u16string& value) {
        // UTF-8 lead and continuation bytes are all 0x80 or above, so stopping at a quote or
        // backslash never splits a character; the run is decoded as a whole.
        size_t end = at_;
        while (end < text_.size() && text_[end] != '"' && text_[end] != '\\') {
            if (static_cast<unsigned char>(text_[end]) < 0x20) return false;
            ++end;
        }
        value += FromUtf8(text_.substr(at_, end - at_));
        at_ = end;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// Two units make one byte, high digit first, so "0aFF" gives 0x0A 0xFF and an empty string gives
// no bytes. The below-0x80 test keeps a unit such as U+0130 from narrowing to the char '0' and
// passing as a digit.
std::optional<std::string> HexBytes(std::u16string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const bool ascii = hex[i] < 0x80 && hex[i + 1] < 0x80;
        const int high = ascii ? HexValue(static_cast<char>(hex[i])) : -1;
        const int low = ascii ? HexValue(static_cast<char>(hex[i + 1])) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// The && chain stops at the first member that is missing or out of order, and the final AtEnd
// rejects trailing text.
bool ReadFields(JsonCursor& json, DumpedRecord& record, std::u16string& iconHex) {
    return json.Token("{") && json.Member(u"list") && json.Integer(record.list) &&
           json.Token(",") && json.Member(u"numinlist") && json.Integer(record.numinlist) &&
           json.Token(",") && json.Member(u"offset") && json.Integer(record.offset) &&
           json.Token(",") && json.Member(u"id") && json.Integer(record.id) && json.Token(",") &&
           json.Member(u"show_level") && json.Integer(record.showLevel) && json.Token(",") &&
           json.Member(u"name") && json.String(record.name) && json.Token(",") &&
           json.Member(u"icon") && json.String(iconHex) && json.Token("}") && json.AtEnd();
}

}  // namespace

std::optional<DumpedRecord> ReadDumpLine(std::string_view line) {
    // Invalid UTF-8 would not come back the same through a decode and encode.
    if (ToUtf8(FromUtf8(line)) != line) return std::nullopt;
    JsonCursor json(line);
    DumpedRecord record;
    std::u16string iconHex;
    if (!ReadFields(json, record, iconHex)) return std::nullopt;
    // The icon stays as hex text until the whole object has parsed; an odd length or a non-hex
    // unit refuses the line.
    std::optional<std::string> icon = HexBytes(iconHex);
    if (!icon) return std::nullopt;
    record.icon = std::move(*icon);
    return record;
}

// Name and icon are compared with StoredName and StoredIcon rather than the raw fields, so both
// sides end where the stored field's first NUL does.
bool Describes(const DumpedRecord& dumped, const TElemList& record) {
    return dumped.list == record.list && dumped.numinlist == record.numinlist &&
           dumped.offset == record.offset && dumped.id == record.id &&
           dumped.showLevel == record.show_level && dumped.name == StoredName(record) &&
           dumped.icon == StoredIcon(record);
}

}  // namespace bramtolix::fuzzing
