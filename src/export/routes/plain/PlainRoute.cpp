// The plain route: portable C++, a unit or a byte at a time. It serves where
// the processor has no better route, and every test run holds the others to
// it as well as to the reference.
#include "RouteSupport.h"
#include "Routes.h"

namespace bramtolix::routes::plain {

namespace {

std::u16string_view UpToNul(std::u16string_view field) {
    return field.substr(0, field.find(u'\0'));
}

std::string_view UpToNul(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

std::u16string_view TrimControls(std::u16string_view text) {
    while (!text.empty() && text.front() <= rules::kTrimmedUpTo) text.remove_prefix(1);
    while (!text.empty() && text.back() <= rules::kTrimmedUpTo) text.remove_suffix(1);
    return text;
}

size_t FindCaret(std::u16string_view text) {
    return std::min(text.find(rules::kCodeStart), text.size());
}

constexpr bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}

// The bytes of one unit: an ASCII unit as the table has them, any other in
// two or three bytes. Chosen by masks, without a jump, so that names mixing
// scripts cost no mispredicted branch.
inline rules::UnitBytes BytesOfUnit(char16_t unit) {
    using rules::UnitBytes;
    const UnitBytes code = unit;
    const UnitBytes two = (0xC0 | code >> 6) | (0x80 | (code & 0x3F)) << 8 | UnitBytes{2} << 56;
    const UnitBytes three = (0xE0 | code >> 12) | (0x80 | (code >> 6 & 0x3F)) << 8 |
                            (0x80 | (code & 0x3F)) << 16 | UnitBytes{3} << 56;
    const UnitBytes ascii = 0 - UnitBytes{code < 0x80};
    const UnitBytes short2 = 0 - UnitBytes{code < 0x800};
    return (rules::kAsciiBytes[code & 0x7F] & ascii) |
           (~ascii & ((two & short2) | (three & ~short2)));
}

// Writes the bytes of `text` escaped at `out`, which has room for
// rules::kMostBytesPerUnit bytes a unit and more, noting its code starts;
// answers the end, and whether a surrogate was among the units. With
// `Separators` the separators are written as their stand-ins too, for a name
// without a code start, which is then done.
template <bool Separators>
char* EscapeToBytes(char* out, std::u16string_view text, CaretPlaces& carets, bool& surrogates) {
    bool found = false;
    for (char16_t unit : text) {
        if constexpr (Separators) unit = rules::WithoutSeparator(unit);
        found |= IsSurrogate(unit);
        carets.places[carets.count] = static_cast<uint32_t>(out - carets.start);
        carets.count += unit == rules::kCodeStart;
        const rules::UnitBytes bytes = BytesOfUnit(unit);
        std::memcpy(out, &bytes, sizeof bytes);
        out += bytes >> 56;
    }
    surrogates = found;
    return out;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where the code at `caret` ends: after its units, as many as the text has.
CodeEnd CodeAt(std::string_view text, size_t caret) {
    size_t end = caret;
    size_t count = 0;
    while (end < text.size() && count < rules::kColourCodeUnits) {
        ++end;
        ++count;
        while (end < text.size() && IsContinuation(text[end])) ++end;
    }
    return {end, count == rules::kColourCodeUnits};
}

char* PutSeparated(char* out, const char* from, size_t count) {
    for (size_t at = 0; at < count; ++at) {
        out[at] = static_cast<char>(rules::WithoutSeparator(static_cast<unsigned char>(from[at])));
    }
    return out + count;
}

char* PutCopy(char* out, const char* from, size_t count) {
    std::memcpy(out, from, count);
    return out + count;
}

bool StartsWith(std::string_view text, size_t at, std::string_view code) {
    return text.substr(at, code.size()) == code;
}

const char* FindSurrogateLead(const char* from, const char* end) {
    return std::find(from, end, static_cast<char>(0xED));
}

size_t FileNameStart(std::string_view stored) {
    const size_t separator = stored.find_last_of(rules::kPathSeparators);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

char* PutIconBytes(const IconColumnTable& table, char* out, std::string_view bytes) {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = next + bytes.size();
    while (next != end) out = table.PutCharacter(out, next, end);
    return out;
}

#include "IconColumnSteps.h"
#include "NameColumnPasses.h"

}  // namespace

}  // namespace bramtolix::routes::plain

namespace bramtolix::routes {

extern const ColumnRoute kPlainRoute{"plain", &plain::PutName, &plain::PutIcon};

}  // namespace bramtolix::routes
