/*
 * Scans a name's "<" characters in order and counts open font tags. A closing tag needs an open
 * one, and an opening tag needs a ">" and a six-digit hexadecimal colour. A count still open at
 * the end is a fault. The first fault met is returned as words, and nothing is returned when there
 * is none.
 */
#include "ColourTagCheck.h"

#include <algorithm>
#include <cstdint>

#include "ColumnRules.h"

namespace bramtolix {

namespace {

// The tags as the export writes them.
constexpr std::string_view kOpening = rules::kTagStart;
constexpr std::string_view kClosing = rules::kClosingTag;
constexpr size_t kColourDigits = rules::kColourCodeUnits - 1;
constexpr size_t kShownColour = 12;  // a colour longer than this is shown cut

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsColour(std::string_view colour) {
    return colour.size() == kColourDigits && std::all_of(colour.begin(), colour.end(), IsHexDigit);
}

std::string Shown(std::string_view colour) {
    if (colour.size() <= kShownColour) return std::string(colour);
    // A long colour is cut in the message to keep it readable.
    return std::string(colour.substr(0, kShownColour)) + "…";
}

}  // namespace

std::optional<std::string> ColourTagFault(std::string_view name) {
    int64_t open = 0;
    for (size_t at = name.find('<'); at != std::string_view::npos; at = name.find('<', at + 1)) {
        const std::string_view tag = name.substr(at);
        // The closing tag is tested first, because it also starts with "<" and would otherwise be
        // taken for an opening tag that is not well-formed.
        if (tag.starts_with(kClosing)) {
            if (open == 0) return "a " + std::string(kClosing) + " with no tag open before it";
            --open;
            continue;
        }
        if (!tag.starts_with(kOpening)) return "a \"<\" that starts no font tag";
        const size_t end = tag.find(rules::kTagEnd);
        if (end == std::string_view::npos) return "a font tag with no \">\"";
        // The colour is everything between the opening prefix and the first tag end after it.
        const std::string_view colour = tag.substr(kOpening.size(), end - kOpening.size());
        if (!IsColour(colour)) {
            // A run of hexadecimal digits that is too short counts as cut short. Too many
            // characters, or any character that is not hexadecimal, counts as not six digits.
            // Example: "ff0" is cut short, and "ff00zz" is not six digits.
            return colour.size() < kColourDigits &&
                           std::all_of(colour.begin(), colour.end(), IsHexDigit)
                       ? "the colour code \"^" + Shown(colour) + "\" is cut short"
                       : "the colour \"" + Shown(colour) + "\" is not six hexadecimal digits";
        }
        ++open;
    }
    if (open == 1) return "a font tag left open";
    if (open > 1) return std::to_string(open) + " font tags left open";
    return std::nullopt;
}

}  // namespace bramtolix
