#pragma once

#include <string>
#include <string_view>

#include "NameColumnUtf8.h"

namespace bramtolix {

// The catalogue's name column: the stored name with control characters and
// spaces trimmed from both ends, escaped for HTML, colour codes turned into
// font tags, "|" written as "!" (it separates the catalogue's columns) and
// each CR and LF left inside written as a space, so that every record takes
// one line. Other control characters inside a name stay.
// One object serves a whole export, so its buffers are made once.
class DisplayNames {
  public:
    // The display name; valid until the next call.
    const std::u16string& Name(std::u16string_view stored);

    // The display name written to `out` as UTF-8 (NameColumnUtf8.h).
    void PutUtf8(LineBuffer& out, std::u16string_view stored) { utf8_.Put(out, stored); }
    // ... appended to `out`.
    void AppendUtf8(std::string& out, std::u16string_view stored) { utf8_.Append(out, stored); }

  private:
    struct Steps;
    const std::u16string& Rewritten(std::u16string_view trimmed, const Steps& steps);

    std::u16string text_;
    std::u16string next_;
    std::u16string tag_;
    NameColumnUtf8 utf8_;
};

// DisplayNames::Name for a single name.
std::u16string DisplayName(std::u16string_view stored);

// The text without the units up to U+0020 at its start and end.
std::u16string_view TrimControls(std::u16string_view text);

// Replaces " & < > by their HTML entities; every other unit stays.
std::u16string HtmlEscape(std::u16string_view text);

// Every occurrence of `pattern`, left to right and not overlapping, replaced
// by `replacement`; a replacement is never searched again. An empty pattern
// leaves the text as it is.
std::u16string ReplaceAllText(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement);

}  // namespace bramtolix
