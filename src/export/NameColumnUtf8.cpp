#include "NameColumnUtf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "ItemNameText.h"
#include "UnitBlocks.h"
#include "Utf.h"

namespace bramtolix {

// How the column is written:
// - A name without "^" takes one pass: each ASCII unit goes through a table
//   that holds what the column writes for it (its entity for " & < >, "!" for
//   "|", a space for CR and LF, else itself), every other unit is encoded.
// - A name with colour codes is written so up to its first "^". From there
//   it is escaped first, as UTF-16, since the codes are taken from the escaped
//   text, and the places of its "^" are noted. Each
//   pass then writes out what no later pass can change: the text before its
//   "^", and its tag when the colour holds no "^". A code starts with "^", so
//   its other copies can only start at the "^" noted after it: when none of
//   them is a copy and the tag holds no "^", the next pass goes on in the same
//   text; otherwise the rest is rewritten, its "^" noted as it is.
// - The closing tags are counted and written last. They become text only when
//   a code, or a copy of it, could reach into them: when a "^" lies among the
//   last six units of the text.
// - Runs of units that need nothing are copied eight at a time (UnitBlocks.h).
// Every piece written ends just before "^" or "<", or just after ">", so no
// surrogate pair is ever split between two pieces.

namespace {

constexpr size_t kColourCodeUnits = 7;  // "^" and six units of colour
constexpr std::u16string_view kTagStart = u"<font color=#";
constexpr std::string_view kTagStartUtf8 = "<font color=#";
constexpr std::u16string_view kClosingTag = u"</font>";
constexpr std::string_view kClosingTagUtf8 = "</font>";

// What the column writes for an ASCII unit: up to seven bytes, lowest first,
// and their count in the top byte.
using AsciiBytes = uint64_t;
using AsciiTable = std::array<AsciiBytes, 0x80>;

constexpr AsciiBytes BytesOf(std::string_view text) {
    AsciiBytes bytes = AsciiBytes{text.size()} << 56;
    for (size_t i = 0; i < text.size(); ++i) {
        bytes |= AsciiBytes{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return bytes;
}

// The catalogue's separators: "!" for "|", a space for CR and LF; with
// `escapes`, also the entities of " & < >.
constexpr AsciiTable MakeAsciiTable(bool escapes) {
    AsciiTable table{};
    for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = AsciiBytes{1} << 56 | unit;
    table['|'] = BytesOf("!");
    table['\r'] = BytesOf(" ");
    table['\n'] = BytesOf(" ");
    if (escapes) {
        table['"'] = BytesOf("&quot;");
        table['&'] = BytesOf("&amp;");
        table['<'] = BytesOf("&lt;");
        table['>'] = BytesOf("&gt;");
    }
    return table;
}
constexpr AsciiTable kEscapedAscii = MakeAsciiTable(true);
constexpr AsciiTable kSeparatedAscii = MakeAsciiTable(false);

constexpr size_t kMostBytesPerUnit = 6;  // "&quot;"
constexpr size_t kMostUnitsEscaped = 6;  // u"&quot;"
constexpr size_t kSlackBytes = sizeof(AsciiBytes);

// The entity of an ASCII unit that escaping replaces, else nothing.
constexpr std::array<std::u16string_view, 0x80> kEntities = [] {
    std::array<std::u16string_view, 0x80> entities{};
    entities['"'] = u"&quot;";
    entities['&'] = u"&amp;";
    entities['<'] = u"&lt;";
    entities['>'] = u"&gt;";
    return entities;
}();

#if BRAMTOLIX_UNIT_BLOCKS
// The ASCII units that the column rewrites.
template <bool Escapes>
blocks::Mask RewrittenUnits(__m128i units) {
    if constexpr (Escapes) {
        return blocks::UnitsEqualToAny<u'"', u'&', u'<', u'>', u'|', u'\r', u'\n'>(units);
    } else {
        return blocks::UnitsEqualToAny<u'|', u'\r', u'\n'>(units);
    }
}
#endif

// Writes the column's UTF-8 for `units` at `out`, which has room for
// kMostBytesPerUnit bytes a unit plus kSlackBytes: ASCII units as the table
// has them, a surrogate pair as one code point, an unpaired surrogate as
// U+FFFD. Eight ASCII units that need nothing are written at once; a unit that
// stops a block and the units beyond ASCII after it go one at a time.
template <bool Escapes>
char* PutColumn(char* out, std::u16string_view units) {
    const AsciiTable& ascii = Escapes ? kEscapedAscii : kSeparatedAscii;
    const char16_t* next = units.data();
    const char16_t* const end = next + units.size();
    while (next != end) {
#if BRAMTOLIX_UNIT_BLOCKS
        if (static_cast<size_t>(end - next) >= blocks::kUnits) {
            const __m128i block = blocks::Load(next);
            const blocks::Mask stops =
                blocks::UnitsBeyondAscii(block) | RewrittenUnits<Escapes>(block);
            blocks::StoreAsBytes(out, block);
            const size_t plain = stops == 0 ? blocks::kUnits : blocks::UnitsBefore(stops);
            next += plain;
            out += plain;
            if (stops == 0) continue;
        }
#endif
        if (*next < 0x80) {
            const AsciiBytes bytes = ascii[*next++];
            std::memcpy(out, &bytes, sizeof bytes);
            out += bytes >> 56;
        }
        while (next != end && *next >= 0x80) {
            const char16_t unit = *next++;
            if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
                out = PutUtf8(out, unit);
            } else if (IsHighSurrogate(unit) && next != end && IsLowSurrogate(*next)) {
                out =
                    PutUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (*next++ - 0xDC00));
            } else {
                out = PutUtf8(out, 0xFFFD);
            }
        }
    }
    return out;
}

// Copies `text` to `out` with " & < > replaced by their entities, noting in
// `carets` where each "^" lands; answers the end of the copy. Eight units
// without any of them are copied at once.
char16_t* EscapeNotingCarets(char16_t* out, std::u16string_view text, std::vector<size_t>& carets) {
    char16_t* const start = out;
    const char16_t* next = text.data();
    const char16_t* const end = next + text.size();
    while (next != end) {
#if BRAMTOLIX_UNIT_BLOCKS
        if (static_cast<size_t>(end - next) >= blocks::kUnits) {
            const __m128i block = blocks::Load(next);
            const blocks::Mask stops = blocks::UnitsEqualToAny<u'"', u'&', u'<', u'>', u'^'>(block);
            blocks::Store(out, block);
            const size_t plain = stops == 0 ? blocks::kUnits : blocks::UnitsBefore(stops);
            next += plain;
            out += plain;
            if (stops == 0) continue;
        }
#endif
        const char16_t unit = *next++;
        if (unit == u'^') carets.push_back(static_cast<size_t>(out - start));
        if (unit >= 0x80 || kEntities[unit].empty()) {
            *out++ = unit;
            continue;
        }
        const std::u16string_view entity = kEntities[unit];
        std::memcpy(out, entity.data(), entity.size() * sizeof(char16_t));
        out += entity.size();
    }
    return out;
}

}  // namespace

void NameColumnUtf8::Append(std::string& out, std::u16string_view stored) {
    scratch_.Clear();
    Put(scratch_, stored);
    out.append(scratch_.View());
}

void NameColumnUtf8::Put(LineBuffer& out, std::u16string_view stored) {
    const std::u16string_view trimmed = TrimControls(stored);
    // No pass changes the text before the first "^": it is escaped as it is written.
    const size_t first = std::min(trimmed.find(u'^'), trimmed.size());
    out.Done(PutColumn<true>(out.Room(kMostBytesPerUnit * first + kSlackBytes),
                             trimmed.substr(0, first)));
    if (first < trimmed.size()) {
        EscapeAndFindCarets(trimmed.substr(first));
        PutColoured(out);
    }
}

void NameColumnUtf8::EscapeAndFindCarets(std::u16string_view trimmed) {
    carets_.clear();
    // A block of units is stored whole.
    char16_t* const start = SpareRoom(kMostUnitsEscaped * trimmed.size() + blocks::kUnits);
    TakeSpare(EscapeNotingCarets(start, trimmed, carets_));
}

void NameColumnUtf8::PutColoured(LineBuffer& out) {
    size_t start = 0;  // the first unit of text_ not written yet
    size_t next = 0;   // the first of carets_ not passed yet
    size_t closers = 0;
    while (next < carets_.size()) {
        if (closers > 0 && carets_.back() + kColourCodeUnits > text_.size()) CloseInText(closers);
        const size_t first = carets_[next];
        const std::u16string_view before = text_.substr(start, first - start);
        const std::u16string_view code = text_.substr(first, kColourCodeUnits);
        const std::u16string_view colour = code.substr(1);
        const size_t restStart = first + code.size();
        ++closers;
        size_t passed = next + 1;  // the "^" inside the code go with it
        while (passed < carets_.size() && carets_[passed] < restStart) ++passed;
        const bool tagHoldsCaret = passed > next + 1;

        char* at = out.Room(kMostBytesPerUnit * (before.size() + colour.size()) +
                            kTagStartUtf8.size() + 1 + kSlackBytes);
        at = PutColumn<false>(at, before);
        if (!tagHoldsCaret) {
            at = std::copy(kTagStartUtf8.begin(), kTagStartUtf8.end(), at);
            at = PutColumn<false>(at, colour);
            *at++ = '>';
        }
        out.Done(at);
        if (!tagHoldsCaret && !Recurs(code, passed)) {
            start = restStart;
            next = passed;
            continue;
        }
        ReplaceRest(code, colour, restStart, passed, tagHoldsCaret);
        start = 0;
        next = 0;
    }
    const std::u16string_view rest = text_.substr(start);
    char* at =
        out.Room(kMostBytesPerUnit * rest.size() + closers * kClosingTagUtf8.size() + kSlackBytes);
    at = PutColumn<false>(at, rest);
    for (; closers > 0; --closers)
        at = std::copy(kClosingTagUtf8.begin(), kClosingTagUtf8.end(), at);
    out.Done(at);
}

// The closing tags counted so far become the end of the text.
void NameColumnUtf8::CloseInText(size_t& closers) {
    char16_t* out = SpareRoom(text_.size() + closers * kClosingTag.size());
    out = std::copy(text_.begin(), text_.end(), out);
    for (; closers > 0; --closers) out = std::copy(kClosingTag.begin(), kClosingTag.end(), out);
    TakeSpare(out);
}

bool NameColumnUtf8::Recurs(std::u16string_view code, size_t fromCaret) const {
    return std::any_of(carets_.begin() + static_cast<std::ptrdiff_t>(fromCaret), carets_.end(),
                       [&](size_t at) { return text_.substr(at, code.size()) == code; });
}

// The text after the code with every copy of it replaced by its tag, left to
// right and not overlapping, and before it the tag itself where it holds a
// "^" and so is not written yet. The "^" of the new text are those of its
// tags and those left between the copies.
void NameColumnUtf8::ReplaceRest(std::u16string_view code, std::u16string_view colour,
                                 size_t restStart, size_t fromCaret, bool tagHoldsCaret) {
    const size_t tagUnits = kTagStart.size() + colour.size() + 1;
    const size_t mostCopies = carets_.size() - fromCaret;
    char16_t* const start = SpareRoom(tagUnits * (mostCopies + 1) + (text_.size() - restStart));
    char16_t* out = start;
    spareCarets_.clear();
    const auto putTag = [&] {
        for (size_t at = 0; at < colour.size(); ++at) {
            if (colour[at] == u'^') {
                spareCarets_.push_back(static_cast<size_t>(out - start) + kTagStart.size() + at);
            }
        }
        out = std::copy(kTagStart.begin(), kTagStart.end(), out);
        out = std::copy(colour.begin(), colour.end(), out);
        *out++ = u'>';
    };
    if (tagHoldsCaret) putTag();
    size_t copied = restStart;
    for (size_t caret = fromCaret; caret < carets_.size(); ++caret) {
        const size_t at = carets_[caret];
        if (at < copied) continue;  // inside a copy just replaced
        if (text_.substr(at, code.size()) != code) {
            spareCarets_.push_back(static_cast<size_t>(out - start) + (at - copied));
            continue;
        }
        out = std::copy(text_.begin() + static_cast<std::ptrdiff_t>(copied),
                        text_.begin() + static_cast<std::ptrdiff_t>(at), out);
        putTag();
        copied = at + code.size();
    }
    out = std::copy(text_.begin() + static_cast<std::ptrdiff_t>(copied), text_.end(), out);
    carets_.swap(spareCarets_);
    TakeSpare(out);
}

char16_t* NameColumnUtf8::SpareRoom(size_t units) {
    if (spare_.size() < units) spare_.resize(2 * units);
    return spare_.data();
}

// The text written in the spare units, up to `end`, becomes text_.
void NameColumnUtf8::TakeSpare(const char16_t* end) {
    const auto length = static_cast<size_t>(end - spare_.data());
    current_.swap(spare_);
    text_ = std::u16string_view(current_.data(), length);
}

}  // namespace bramtolix
