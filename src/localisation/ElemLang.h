#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bramtolix {

// The keyed, multi-language table of the reader's messages. Loaded from two
// text resources: the language names, one a line, and the keyed texts, one
// entry a line, each field terminated by U+0001 (key, then one text a language).
class TElemLang {
  public:
    // Both take the resource's UTF-8 bytes, with or without the byte-order mark.
    void LoadLanguageNames(std::string_view resource);
    void LoadStrings(std::string_view resource);

    int LanguageCount() const { return static_cast<int>(languageNames_.size()); }
    const std::vector<std::u16string>& LanguageNames() const { return languageNames_; }

    // Selects by name; false when no language has that name.
    bool SelectLanguage(std::u16string_view name);
    void SetActiveLanguage(int number) { activeLanguage_ = number; }
    int ActiveLanguage() const { return activeLanguage_; }

    // The key's text in the active language, or empty. Keys match without
    // regard to the case of ASCII letters.
    std::u16string GetText(std::u16string_view key) const;

  private:
    struct Entry {
        std::u16string key;
        std::vector<std::u16string> texts;  // language 1 first
    };
    std::vector<std::u16string> languageNames_;
    std::vector<Entry> entries_;  // sorted by key, ASCII case ignored
    int activeLanguage_ = 0;
};

// Splits resource text into lines at CR LF, a lone CR or a lone LF; the line
// break after the last line adds no empty line. A leading byte-order mark is
// dropped.
std::vector<std::u16string> SplitResourceLines(std::string_view resource);

// The one table of the program, and its active language number (fixed at 2).
extern std::unique_ptr<TElemLang> ElemLang;
extern int LanguageNumber;

// Builds ElemLang from the embedded resources and selects LanguageNumber.
// Runs once, before anything reads a text.
void CreateElemLang();

}  // namespace bramtolix
