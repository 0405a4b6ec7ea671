#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Utf.h"

namespace bramtolix::test {

// One value of a flat JSON object: a string (decoded, as UTF-8) or the
// digits of a number.
struct FlatJsonValue {
    // Both kinds keep their value in text, so this flag is what tells the string "12" from the
    // number 12.
    bool isString = false;
    std::string text;
    bool operator==(const FlatJsonValue&) const = default;
};
using FlatJsonObject = std::map<std::string, FlatJsonValue>;

// Reads one JSON object whose values are strings and unsigned numbers, as
// the command line's JSON lines are; nothing when `line` is anything else.
class FlatJsonReader {
  public:
    // For example, {"a":"x","n":12} gives a → {true, "x"} and n → {false, "12"}, and {} gives an
    // empty map.
    static std::optional<FlatJsonObject> Read(std::string_view line) {
        FlatJsonReader reader(line);
        FlatJsonObject object;
        if (!reader.Take('{')) return std::nullopt;
        // The closing brace is tried before each member, so {} ends at once. A comma is required
        // only between members, so a trailing comma leaves String looking at "}" and fails.
        for (bool first = true; !reader.Take('}'); first = false) {
            if (!first && !reader.Take(',')) return std::nullopt;
            std::string key;
            FlatJsonValue value;
            if (!reader.String(key) || !reader.Take(':') || !reader.Value(value))
                return std::nullopt;
            // A repeated key refuses the whole line instead of keeping one of the values.
            if (!object.emplace(key, value).second) return std::nullopt;
        }
        // Any byte after the closing brace, a newline included, makes the line no flat object.
        if (reader.at_ != line.size()) return std::nullopt;
        return object;
    }

  private:
    explicit FlatJsonReader(std::string_view text) : text_(text) {}

    bool Take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    // Numbers stay as their digits, so there is no range limit and "007" is kept as "007". The
    // value is freshly made for each member, so text starts empty and an absent number fails.
    bool Value(FlatJsonValue& value) {
        if (at_ < text_.size() && text_[at_] == '"') {
            value.isString = true;
            return String(value.text);
        }
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            value.text.push_back(text_[at_++]);
        return !value.text.empty();
    }

    // Runs without a quote or backslash are decoded in one piece. Escapes are handled unit by
    // unit, and the loop stops at the unescaped closing quote.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        std::u16string units;
        while (at_ < text_.size() && text_[at_] != '"') {
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x20) return false;
            if (c != '\\') {
                const size_t end = text_.find_first_of("\"\\", at_);
                // A run that reaches the end of the line without a quote or backslash is an
                // unterminated string.
                if (end == std::string_view::npos) return false;
                units += FromUtf8(text_.substr(at_, end - at_));
                at_ = end;
                continue;
            }
            if (!Escape(units)) return false;
        }
        if (!Take('"')) return false;
        out = ToUtf8(units);
        return true;
    }

    // On entry at_ is on the backslash. Both the backslash and the escape letter are consumed
    // before the letter is looked up.
    bool Escape(std::u16string& units) {
        if (at_ + 1 >= text_.size()) return false;
        const char kind = text_[at_ + 1];
        at_ += 2;
        const std::string_view simple = "\"\\/bfnrt";
        const std::u16string_view meant = u"\"\\/\b\f\n\r\t";
        // simple and meant are parallel, so the letter's position picks the unit. For example, "n"
        // is at index 5 and gives u'\n'.
        if (const size_t k = simple.find(kind); k != std::string_view::npos) {
            units.push_back(meant[k]);
            return true;
        }
        if (kind != 'u' || at_ + 4 > text_.size()) return false;
        const std::string hex(text_.substr(at_, 4));
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        // Four hex digits are at most 0xFFFF and always fit one char16_t. A surrogate half is
        // pushed as it is, so two escapes of a pair sit side by side for ToUtf8.
        units.push_back(static_cast<char16_t>(std::stoul(hex, nullptr, 16)));
        at_ += 4;
        return true;
    }

    // The view does not own the line, which Read holds for the whole of the reader's life.
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace bramtolix::test
