/*
 * Tests the language table: the global ElemLang instance, the built-in resource texts and their
 * byte format, loading them into a TElemLang, and the rules for splitting lines and counting
 * fields. Language names and strings are loaded separately, and a language is then chosen by
 * number or by name. GetText looks a key up in the active language and returns an empty text when
 * nothing matches.
 */
#include "ElemLang.h"

#include <gtest/gtest.h>

#include "Utf.h"
#include "localisation_resources.h"

namespace bramtolix {
namespace {

// The UTF-8 byte order mark the resources begin with. SplitResourceLines drops it, so a mark alone
// yields no lines.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

TEST(ElemLang, StartsOnEnglishWithTheReaderKeys) {
    ASSERT_TRUE(ElemLang);
    EXPECT_EQ(LanguageNumber, 2);
    EXPECT_EQ(ElemLang->ActiveLanguage(), 2);
    EXPECT_EQ(ElemLang->GetText(u"E_UnkFileVer"), u"Unknown version of the file");
    // Key lookup ignores case: "e_unkfilever" and "E_ERRINLIST" find the entries stored as
    // E_UnkFileVer and E_ErrInList.
    EXPECT_EQ(ElemLang->GetText(u"e_unkfilever"), u"Unknown version of the file");
    EXPECT_EQ(ElemLang->GetText(u"E_ERRINLIST"), u"Error in file, list");
    EXPECT_EQ(ElemLang->GetText(u"E_FileEndsEarly"), u"The file ends too early, list");
    // An unknown key and an empty key both give empty text rather than failing.
    EXPECT_EQ(ElemLang->GetText(u"E_NoSuchKey"), u"");
    EXPECT_EQ(ElemLang->GetText(u""), u"");
}

TEST(ElemLang, ResourcesHaveTheirExactFormat) {
    const std::string_view names = resources::ElemLangs();
    EXPECT_EQ(names, std::string(kBom) + "Русский\r\nEnglish\r\nPortugues\r\nChinese\r\n");

    const std::string_view strings = resources::ElemStrings();
    ASSERT_TRUE(strings.starts_with(kBom));
    // Every line ends its last field with 0x01 before the CRLF, and no blank lines may appear
    // between entries.
    EXPECT_TRUE(strings.ends_with("\x01\r\n"));
    EXPECT_NE(strings.find("E_UnkFileVer\x01Неизвестная версия файла\x01Unknown version of the "
                           "file\x01Versão desconhecida do arquivo\x01\r\n"),
              std::string_view::npos);
    EXPECT_NE(strings.find("E_ErrInList\x01Ошибка в файле, лист\x01"
                           "Error in file, list\x01"
                           "Erro no arquivo, folha\x01\r\n"),
              std::string_view::npos);
    EXPECT_NE(strings.find("E_FileEndsEarly\x01Файл оборван, лист\x01The file ends too early, "
                           "list\x01O arquivo termina antes do esperado, folha\x01\r\n"),
              std::string_view::npos);
    EXPECT_EQ(strings.find("\r\n\r\n"), std::string_view::npos);
}

TEST(ElemLang, EveryLanguageOfTheBuiltInTable) {
    TElemLang table;
    table.LoadLanguageNames(resources::ElemLangs());
    table.LoadStrings(resources::ElemStrings());
    ASSERT_EQ(table.LanguageCount(), 4);  // the closing line break adds no language
    // The resource line for E_ErrInList holds only three terminated fields, so the fourth
    // language, Chinese, gets empty text.
    const std::u16string expected[] = {u"Ошибка в файле, лист", u"Error in file, list",
                                       u"Erro no arquivo, folha", u""};
    // Languages are numbered from 1.
    for (int language = 1; language <= 4; ++language) {
        table.SetActiveLanguage(language);
        EXPECT_EQ(table.GetText(u"E_ErrInList"), expected[language - 1]) << language;
    }
    EXPECT_TRUE(table.SelectLanguage(u"Portugues"));
    EXPECT_EQ(table.ActiveLanguage(), 3);
    EXPECT_FALSE(table.SelectLanguage(u"Klingon"));
}

TEST(ElemLang, FieldsCountOnlyWhenTerminated) {
    TElemLang table;
    table.LoadLanguageNames(std::string(kBom) + "A\r\nB\r\nC\r\nD\r\n");
    // Zeta's third text has no 0x01 after it, so languages 3 and 4 get nothing. alpha's only text
    // is unterminated, so even language 1 is empty. Mid has five terminated fields, but only four
    // languages read them.
    table.LoadStrings(std::string(kBom) +
                      "Zeta\x01z1\x01z2\x01z3 unterminated\r\n"  // language 3 has no 0x01 after it
                      "alpha\x01"
                      "a1\r\n"  // fewer fields than languages
                      "Mid\x01m1\x01m2\x01m3\x01m4\x01m5 ignored\x01\r\n");
    struct Case {
        const char16_t* key;
        int language;
        const char16_t* text;
    } cases[] = {
        {u"ZETA", 1, u"z1"}, {u"zeta", 2, u"z2"}, {u"Zeta", 3, u""},  {u"Zeta", 4, u""},
        {u"ALPHA", 1, u""},  {u"alpha", 2, u""},  {u"mid", 4, u"m4"}, {u"MID", 1, u"m1"},
    };
    for (const Case& c : cases) {
        table.SetActiveLanguage(c.language);
        EXPECT_EQ(table.GetText(c.key), c.text) << ToUtf8(c.key) << " " << c.language;
    }
}

TEST(ElemLang, ResourceLinesSplitAtAnyLineBreak) {
    // \r\n, a lone \r and a lone \n each end a line. A trailing break adds no empty line, but two
    // breaks in a row give one empty line, and a last line without a break still counts.
    EXPECT_EQ(SplitResourceLines(std::string(kBom) + "a\r\nb\rc\nd\r\n"),
              (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(SplitResourceLines("a\r\n\r\nb"), (std::vector<std::u16string>{u"a", u"", u"b"}));
    EXPECT_TRUE(SplitResourceLines(kBom).empty());
}

}  // namespace
}  // namespace bramtolix
