/*
 * Holds the program's message texts as a table keyed by name, with one text per language.
 * SplitResourceLines turns each embedded UTF-8 resource into UTF-16 lines. LoadLanguageNames keeps
 * those lines as the language names. LoadStrings splits each line into a key and one text per
 * known language, so it must run after LoadLanguageNames. Entries are sorted by key with ASCII
 * case ignored, which lets GetText find a key by binary search and return the text of the 1-based
 * active language; CreateElemLang runs these steps in that order.
 */
#include "ElemLang.h"

#include <algorithm>

#include "Utf.h"
#include "localisation_resources.h"

namespace bramtolix {

std::unique_ptr<TElemLang> ElemLang;
// Counts from 1: CreateElemLang selects the name at index LanguageNumber - 1, and at() throws
// std::out_of_range when the names resource has fewer lines.
int LanguageNumber = 2;

namespace {

constexpr char16_t kFieldEnd = 0x0001;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Compares with ASCII letters folded to lower case, so "Ab" equals "aB". When one key is a prefix
// of the other, the shorter comes first, so "ab" sorts before "ABC".
int CompareKeys(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = AsciiLower(a[i]);
        const char16_t y = AsciiLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Field n of a line: the text before the (n+1)-th terminator; empty when the
// line has fewer terminators.
std::u16string Field(std::u16string_view line, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t end = line.find(kFieldEnd, start);
        if (end == std::u16string_view::npos) return {};
        start = end + 1;
    }
    const size_t end = line.find(kFieldEnd, start);
    if (end == std::u16string_view::npos) return {};
    return std::u16string(line.substr(start, end - start));
}

}  // namespace

std::vector<std::u16string> SplitResourceLines(std::string_view resource) {
    if (resource.starts_with(kByteOrderMark)) resource.remove_prefix(kByteOrderMark.size());
    const std::u16string text = FromUtf8(resource);
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Stops once start reaches the end, so a break that ends the text adds no empty line, while an
    // empty line between two breaks is kept.
    while (start < text.size()) {
        const size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start =
            end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

void TElemLang::LoadLanguageNames(std::string_view resource) {
    languageNames_ = SplitResourceLines(resource);
}

void TElemLang::LoadStrings(std::string_view resource) {
    entries_.clear();
    for (const std::u16string& line : SplitResourceLines(resource)) {
        // A blank line becomes an entry with an empty key, and a line with fewer terminators than
        // languages leaves the missing texts empty.
        Entry entry{Field(line, 0), {}};
        for (int language = 1; language <= LanguageCount(); ++language) {
            entry.texts.push_back(Field(line, language));
        }
        entries_.push_back(std::move(entry));
    }
    // The stable sort keeps duplicate keys in file order, and the lower_bound in GetText returns
    // the first of them.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return CompareKeys(a.key, b.key) < 0; });
}

bool TElemLang::SelectLanguage(std::u16string_view name) {
    const auto found = std::find(languageNames_.begin(), languageNames_.end(), name);
    if (found == languageNames_.end()) return false;
    activeLanguage_ = static_cast<int>(found - languageNames_.begin()) + 1;
    return true;
}

std::u16string TElemLang::GetText(std::u16string_view key) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const Entry& entry, std::u16string_view k) { return CompareKeys(entry.key, k) < 0; });
    if (found == entries_.end() || CompareKeys(found->key, key) != 0) return {};
    if (activeLanguage_ < 1 || activeLanguage_ > static_cast<int>(found->texts.size())) return {};
    return found->texts[activeLanguage_ - 1];
}

void CreateElemLang() {
    ElemLang = std::make_unique<TElemLang>();
    ElemLang->LoadLanguageNames(resources::ElemLangs());
    ElemLang->LoadStrings(resources::ElemStrings());
    ElemLang->SelectLanguage(ElemLang->LanguageNames().at(LanguageNumber - 1));
}

}  // namespace bramtolix
