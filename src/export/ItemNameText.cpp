#include "ItemNameText.h"

#include "Utf.h"

namespace bramtolix {

namespace {

constexpr std::u16string_view kHtmlSpecials = u"\"&<>";
constexpr std::u16string_view kRewritten = u"\"&<>^|";
constexpr size_t kColourCodeUnits = 7;  // "^" and six units of colour

}  // namespace

std::u16string_view TrimControls(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
    return text;
}

std::u16string HtmlEscape(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 16);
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
    return out;
}

std::u16string ReplaceAllText(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement) {
    if (pattern.empty()) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    for (;;) {
        const size_t at = text.find(pattern);
        if (at == std::u16string_view::npos) break;
        out.append(text.substr(0, at));
        out.append(replacement);
        text.remove_prefix(at + pattern.size());
    }
    out.append(text);
    return out;
}

std::u16string ReplaceColourCodes(std::u16string text) {
    for (size_t first = text.find(u'^'); first != std::u16string::npos; first = text.find(u'^')) {
        const std::u16string code = text.substr(first, kColourCodeUnits);
        const std::u16string tag = u"<font color=#" + code.substr(1) + u">";
        text = ReplaceAllText(text, code, tag);
        text += u"</font>";
    }
    return text;
}

std::u16string DisplayName(std::u16string_view stored) {
    const std::u16string_view trimmed = TrimControls(stored);
    std::u16string name = trimmed.find_first_of(kHtmlSpecials) == std::u16string_view::npos
                              ? std::u16string(trimmed)
                              : HtmlEscape(trimmed);
    if (name.find(u'^') != std::u16string::npos) name = ReplaceColourCodes(std::move(name));
    if (name.find(u'|') != std::u16string::npos) name = ReplaceAllText(name, u"|", u"!");
    return name;
}

void AppendDisplayNameUtf8(std::string& out, std::u16string_view stored) {
    const std::u16string_view trimmed = TrimControls(stored);
    if (trimmed.find_first_of(kRewritten) == std::u16string_view::npos) {
        AppendUtf8(out, trimmed);
        return;
    }
    AppendUtf8(out, DisplayName(trimmed));
}

}  // namespace bramtolix
