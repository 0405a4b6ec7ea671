// The name column and its routes.
//
// The rule, step by step: take the stored name, trim the units up to U+0020
// from both ends, escape " & < > (HtmlEscape), turn the colour codes into font
// tags, a pass and one "</font>" for each first "^" left (a code is "^" and
// the up to six units after it; a pass replaces every occurrence of the first
// code left by "<font color=#" + its six units + ">"),
// and write "|" as "!" and CR and LF as spaces.
//
// The reference is reference::NameColumn in fuzz/ReferenceText.cpp: those
// steps one after the other on whole strings, with no shortcut and none of this
// file's code. Every route below must give exactly what it gives; the
// export-text fuzz target checks each route against it (its corpus is replayed
// in every test run), and the cases of tests/export/ItemNameTextTest.cpp go
// through every route.
//
// 1. DisplayNames::Name, DisplayName (UTF-16): Rewritten. One scan of the
//    trimmed name (Steps) says which steps would change it, and only those
//    run, in the rule's order. It holds because the entities and the tags
//    bring no "^", "|", CR or LF of their own, so the trimmed name decides
//    every step. The colour passes (ReplaceColourCodesIn) go on from where
//    the last pass began and count the "^" left; see there.
// 2. DisplayNames::AppendUtf8 (the catalogue's UTF-8 column): NameColumnUtf8,
//    which writes the column straight as UTF-8 and has a map of its own: a
//    name without "^" in one pass, escaped and encoded eight units at a time,
//    a name with colour codes escaped first into bytes that hold its units one
//    for one, then pass by pass from those bytes, with the places of its "^"
//    noted. It holds for the reason route 1 does, and because every piece it
//    writes ends where no later step looks.

#include "ItemNameText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "UnitBlocks.h"
#include "UnitRoute.h"

namespace bramtolix {

namespace {

constexpr size_t kColourCodeUnits = 7;  // "^" and six units of colour

// What an ASCII unit asks of the name pipeline beyond its colour codes; the
// units from U+007F on ask nothing. The separators are the catalogue's own:
// "|" between columns, CR and LF between lines.
constexpr uint8_t kEscapeBit = 1;
constexpr uint8_t kSeparatorBit = 2;
constexpr char16_t kAsksNothing = 0x7F;
constexpr std::array<uint8_t, kAsksNothing + 1> kStepBits = [] {
    std::array<uint8_t, kAsksNothing + 1> bits{};
    for (const char16_t unit : std::u16string_view(u"\"&<>")) bits[unit] = kEscapeBit;
    for (const char16_t unit : std::u16string_view(u"|\r\n")) bits[unit] = kSeparatorBit;
    return bits;
}();

void AppendEscaped(std::u16string& out, std::u16string_view text) {
    for (const char16_t unit : text) {
        switch (unit) {
            case u'"':
                out += u"&quot;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            default:
                out.push_back(unit);
        }
    }
}

// Appends `text` with every copy of `pattern` replaced; answers the number of
// copies replaced.
size_t AppendReplaced(std::u16string& out, std::u16string_view text, std::u16string_view pattern,
                      std::u16string_view replacement) {
    if (pattern.empty()) {
        out.append(text);
        return 0;
    }
    size_t replaced = 0;
    for (size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern)) {
        out.append(text.substr(0, at)).append(replacement);
        text.remove_prefix(at + pattern.size());
        ++replaced;
    }
    out.append(text);
    return replaced;
}

// The colour-code passes on `text`, which holds `carets` "^", with `next` and
// `tag` as work space. A pass leaves the text before its "^" as it is, so it
// copies that part whole and searches only after the code; the next pass looks
// for its "^" from the same place. A tag holds one "^" fewer than the code it
// replaces, so the count says when the passes are done, and that a pass with
// the last "^" has no other copy of its code to look for (the usual name has
// one colour code).
void ReplaceColourCodesIn(std::u16string& text, size_t carets, std::u16string& next,
                          std::u16string& tag) {
    for (size_t first = 0; carets > 0; --carets) {
        first = text.find(u'^', first);
        const std::u16string_view code = std::u16string_view(text).substr(first, kColourCodeUnits);
        const std::u16string_view rest = std::u16string_view(text).substr(first + code.size());
        tag.assign(u"<font color=#").append(code.substr(1)).push_back(u'>');
        next.assign(text, 0, first).append(tag);
        if (carets > 1) {
            carets -= AppendReplaced(next, rest, code, tag);
        } else {
            next.append(rest);
        }
        next.append(u"</font>");
        text.swap(next);
    }
}

// The last step: a name keeps its line in the catalogue and its column in the
// line, so "|" is written as "!" and CR and LF as spaces (as a web page shows
// them anyway).
void ReplaceSeparators(std::u16string& text) {
    for (char16_t& unit : text) {
        if (unit == u'|') {
            unit = u'!';
        } else if (unit == u'\r' || unit == u'\n') {
            unit = u' ';
        }
    }
}

}  // namespace

// The steps that would change a trimmed name. The entities and the tags of
// the colour codes bring no separator of their own, so the units of the
// trimmed name decide all three.
struct DisplayNames::Steps {
    bool escapes = false;
    size_t carets = 0;  // each starts a colour code
    bool separators = false;

    explicit Steps(std::u16string_view trimmed) {
        // Without a branch a unit: the classes of a name's units follow no
        // pattern that the processor could predict.
        uint8_t bits = 0;
        for (const char16_t unit : trimmed) {
            bits |= kStepBits[std::min(unit, kAsksNothing)];
            carets += unit == u'^';
        }
        escapes = (bits & kEscapeBit) != 0;
        separators = (bits & kSeparatorBit) != 0;
    }
};

const std::u16string& DisplayNames::Name(std::u16string_view stored) {
    const std::u16string_view trimmed = TrimControls(stored);
    return Rewritten(trimmed, Steps(trimmed));
}

const std::u16string& DisplayNames::Rewritten(std::u16string_view trimmed, const Steps& steps) {
    text_.clear();
    if (steps.escapes) {
        AppendEscaped(text_, trimmed);
    } else {
        text_.append(trimmed);
    }
    ReplaceColourCodesIn(text_, steps.carets, next_, tag_);
    if (steps.separators) ReplaceSeparators(text_);
    return text_;
}

std::u16string DisplayName(std::u16string_view stored) {
    DisplayNames names;
    return names.Name(stored);
}

#if BRAMTOLIX_WIDE_UNITS
namespace {

// TrimControls for a name of up to 32 units, all looked at at once.
BRAMTOLIX_WIDE_TARGET std::u16string_view TrimControlsAtOnce(std::u16string_view text) {
    const __mmask32 inText = _bzhi_u32(~0u, static_cast<unsigned>(text.size()));
    const __mmask32 kept = _mm512_mask_cmpgt_epu16_mask(
        inText, _mm512_maskz_loadu_epi16(inText, text.data()), _mm512_set1_epi16(u' '));
    if (kept == 0) return text.substr(text.size());
    const auto leading = static_cast<size_t>(std::countr_zero(kept));
    const auto end = static_cast<size_t>(32 - std::countl_zero(kept));
    return text.substr(leading, end - leading);
}

}  // namespace
#endif

std::u16string_view TrimControls(std::u16string_view text) {
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress && text.size() <= 32) {
        return TrimControlsAtOnce(text);
    }
#endif
#if BRAMTOLIX_UNIT_BLOCKS
    // The first and last eight units are looked at at once: when each block
    // holds a unit past U+0020, what goes is counted from its mask, without a
    // loop.
    if (text.size() >= blocks::kUnits) {
        const blocks::Mask front = blocks::UnitsUpToSpace(blocks::Load(text.data()));
        const blocks::Mask back =
            blocks::UnitsUpToSpace(blocks::Load(text.data() + text.size() - blocks::kUnits));
        constexpr blocks::Mask kAll = 0xFFFF;
        if (front != kAll && back != kAll) {
            const auto leading = static_cast<size_t>(std::countr_one(front)) / 2;
            const auto trailing = static_cast<size_t>(std::countl_one(back << 16)) / 2;
            return text.substr(leading, text.size() - leading - trailing);
        }
    }
#endif
    while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
    return text;
}

std::u16string HtmlEscape(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::u16string ReplaceAllText(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement) {
    std::u16string out;
    AppendReplaced(out, text, pattern, replacement);
    return out;
}

}  // namespace bramtolix
