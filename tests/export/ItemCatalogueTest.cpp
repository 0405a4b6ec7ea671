/*
 * Tests the item catalogue export, which writes each item record as one UTF-8 line
 * "id|name|icon|list" ending in CRLF, keeps the first record of an ID and lists the later ones in
 * a duplicate report. It also tests the summary text that names the folder and those duplicates.
 * The fixture writes a list of items to a catalogue in a temporary folder, reads the bytes back
 * and keeps the returned summary for the counts. Outside Windows, a guard sets TMPDIR so that the
 * report's temporary file is tried both in a usable folder and in one that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "ElementFileBuilder.h"
#include "ExportFixture.h"
#include "ItemNamesExport.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

#ifdef _WIN32
// Windows' temporary folder is the user's own: only the temporary file is tried.
constexpr const char* kTemporaryFolders[] = {""};
// The folder is ignored, so the report test's loop runs its single pass with the same code as on
// other platforms.
struct ScopedTemporaryFolder {
    explicit ScopedTemporaryFolder(const char*) {}
};
#else
// With a temporary folder that cannot be written, the report stays in memory.
constexpr const char* kTemporaryFolders[] = {"", "/nonexistent-folder"};

// Sets TMPDIR for a while ("" leaves it as it is).
class ScopedTemporaryFolder {
  public:
    // The current TMPDIR is saved before it is overwritten, so the destructor can put it back; an
    // empty folder changes nothing, and the destructor restores the same state.
    explicit ScopedTemporaryFolder(const char* folder) {
        if (const char* was = std::getenv("TMPDIR")) previous_ = was;
        if (*folder) setenv("TMPDIR", folder, 1);
    }
    // Restores the saved value, or removes TMPDIR if it was unset when the guard was made, so
    // later tests see the environment as it was.
    ~ScopedTemporaryFolder() {
        if (previous_) {
            setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // Copies are deleted so that no two destructors restore the variable.
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

  private:
    // Empty when TMPDIR was unset at construction.
    std::optional<std::string> previous_;
};
#endif

class ItemCatalogueTest : public ::testing::Test {
  protected:
    std::filesystem::path Catalogue() const { return dir_ / kCatalogueFileName; }

    // Writes the catalogue and returns its bytes as read back from disk; summary_ holds the counts
    // of that same write.
    std::string Write(const TElemItems& items) {
        summary_ = WriteItemCatalogue(items, Catalogue());
        return ReadFileBytes(Catalogue());
    }

    TempDir dir_;
    ExportSummary summary_;
};

TEST_F(ItemCatalogueTest, WritesOneUtf8LineAnItemWithCrLf) {
    const std::string file = Write({
        Item(4, 123, u" ^ff0000Меч|1 ", "Surfaces\\Icons\\Sword.DDS"),
        Item(39, 0, u"Card"),
        Item(231, 4294967295u, u"", "C:LAST.dds"),
        Item(120, 7,
             u"A\xD800"
             u"B\xDC00"),
    });
    // The name is trimmed, "^ff0000" opens a font tag closed at the name's end, and "|" becomes
    // "!". Each lone surrogate becomes U+FFFD (EF BF BD). An item with no icon leaves its column
    // empty.
    EXPECT_EQ(file,
              "123|<font color=#ff0000>Меч!1</font>|sword.dds|4\r\n"
              "0|Card||39\r\n"
              "4294967295||last.dds|231\r\n"
              "7|A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD||120\r\n");
    EXPECT_EQ(summary_.linesWritten, 4);
    EXPECT_EQ(summary_.duplicates.Count(), 0);
    EXPECT_EQ(ReportText(summary_.duplicates), "");
}

// Whatever a name or an icon path holds, a record takes one line of four columns.
TEST_F(ItemCatalogueTest, ARecordKeepsToOneLineAndItsColumns) {
    const std::string file = Write({
        Item(4, 1, u"Two\r\nlines|^ff0000\rred\n", "Icons\\A|B\r\n.dds"),
        Item(7, 2, u"\nThe <b>\"end\"</b>", "<\x81\x7C>.dds"),
    });
    EXPECT_EQ(file,
              "1|Two  lines!<font color=#ff0000> red</font>|a_b__.dds|4\r\n"
              "2|The &lt;b&gt;&quot;end&quot;&lt;/b&gt;|_\xE4\xBA\x85_.dds|7\r\n");
}

TEST_F(ItemCatalogueTest, FirstRecordOfAnIdWinsAndLaterOnesAreReported) {
    const std::string file = Write({
        Item(4, 10, u"Sword"),
        Item(4, 2147483648u, u"High"),
        Item(4, 10, u" Again^ff|"),  // same list
        Item(7, 10, u"Other"),       // another list
        Item(7, 4294967295u, u"Max"),
        Item(10, 2147483648u, u"High again"),
        Item(13, 4294967295u, u"Max again"),
    });
    EXPECT_EQ(file,
              "10|Sword||4\r\n"
              "2147483648|High||4\r\n"
              "4294967295|Max||7\r\n");
    // Four of the seven records are reported, and only IDs already written count. The report
    // prints IDs as signed 32-bit numbers, so 2147483648 shows as -2147483648 and 4294967295 as
    // -1. It keeps the name as stored, neither trimmed nor escaped.
    EXPECT_EQ(summary_.duplicates.Count(), 4);
    EXPECT_EQ(ReportText(summary_.duplicates),
              "\r\n10 -  Again^ff| (4 list)"
              "\r\n10 - Other (7 list)"
              "\r\n-2147483648 - High again (10 list)"
              "\r\n-1 - Max again (13 list)");
}

TEST_F(ItemCatalogueTest, OnlyItemListsAreWrittenOrReported) {
    // Exactly 69 list numbers count as item lists; the others are skipped without a line or a
    // report entry.
    ASSERT_EQ(ItemListNumbers().count(), 69u);
    const int notItems[] = {1, 2, 3, 5, 38, 40, 59, 74, 101, 204, 229};
    for (const int list : notItems) EXPECT_FALSE(ItemListNumbers()[list]) << list;

    const std::string file = Write({
        Item(1, 5, u"Not an item"),
        Item(4, 5, u"Item"),
        Item(5, 5, u"Not an item either"),
        Item(255, 6, u"No such list"),
    });
    EXPECT_EQ(file, "5|Item||4\r\n");
    EXPECT_EQ(summary_.duplicates.Count(), 0);
}

TEST_F(ItemCatalogueTest, NoItemsGiveAnEmptyFile) {
    // Even with no line to write, the catalogue file is created, empty.
    EXPECT_EQ(Write({Item(1, 1, u"Not an item")}), "");
    EXPECT_TRUE(std::filesystem::exists(Catalogue()));
    EXPECT_EQ(summary_.linesWritten, 0);
    EXPECT_EQ(summary_.duplicates.Count(), 0);
}

// The lines go to the file in blocks: none may be lost or repeated at the seams.
TEST_F(ItemCatalogueTest, ManyLinesAreWrittenWhole) {
    TElemItems items;
    std::string expected;
    for (uint32_t id = 0; id < 60000; ++id) {
        const std::u16string name = u"Item " + DecimalText(id) + u" &";
        items.push_back(Item(4, id, name, "Icons\\X.dds"));
        expected += std::to_string(id) + "|Item " + std::to_string(id) + " &amp;|x.dds|4\r\n";
    }
    EXPECT_EQ(Write(items), expected);
}

// A write that fails part way leaves the earlier catalogue and no other file.
TEST_F(ItemCatalogueTest, FailedWriteKeepsTheEarlierCatalogue) {
    WriteFileBytes(Catalogue(), "earlier\r\n");
    const TElemItems items = {Item(4, 1, u"One"), Item(4, 2, u"Two")};
    try {
        // The first line "1|One||4\r\n" takes exactly 10 bytes, so the second one is expected to
        // fail with ENOSPC's message before Commit is reached.
        AtomicFile file(Catalogue(), {.capacity = 10});
        WriteItemCatalogue(items, file);
        file.Commit();
        FAIL() << "the write did not fail";
    } catch (const FileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
    // Only the catalogue remains in the folder: the failed write leaves no temporary file behind.
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{kCatalogueFileName});
}

TEST(SummaryText, NamesTheFolderAndEveryDuplicate) {
    ExportSummary summary;
    // The folder is shown as passed, followed by the count of duplicates; with none, no report
    // lines follow.
    EXPECT_EQ(SummaryText(u"/srv/tool/", summary),
              u"Файл сохранен в папке /srv/tool/\r\nПропущено дабл ID: 0");
    summary.duplicates.Add(1, u"A", 4);
    summary.duplicates.Add(4294967295u, u"B", 7);
    EXPECT_EQ(SummaryText(u"C:\\Tool\\", summary),
              u"Файл сохранен в папке C:\\Tool\\\r\nПропущено дабл ID: 2"
              u"\r\n1 - A (4 list)\r\n-1 - B (7 list)");
}

// However many duplicates there are, the report takes a megabyte of memory at
// most: its lines go on to a temporary file without a name, and come back
// from there byte for byte. The window shows the first thousand of them and
// says how many more there are.
TEST(SummaryText, AReportOfAnySizeComesBackWholeAndTheWindowShowsItsStart) {
    const std::u16string names[] = {u"Short", u"A longer name ^ff0000Red| &", u"Щит \xD800 и меч"};
    const std::string utf8Names[] = {"Short", "A longer name ^ff0000Red| &",
                                     "Щит \xEF\xBF\xBD и меч"};
    for (const char* temporaryFolder : kTemporaryFolders) {
        SCOPED_TRACE(*temporaryFolder ? "no temporary folder" : "temporary file");
        const ScopedTemporaryFolder folder(temporaryFolder);
        ExportSummary summary;
        std::string whole;
        std::string shown;
        // 60000 lines of the report take a few megabytes, well past the megabyte kept in memory,
        // so the report has to go through its temporary file.
        constexpr int32_t kLines = 60'000;  // a few megabytes
        for (int32_t line = 0; line < kLines; ++line) {
            // Every ID lies above 2^31, so each prints as a negative number; 3000000000 becomes
            // -1294967296.
            const uint32_t id = 3'000'000'000u + static_cast<uint32_t>(line);
            summary.duplicates.Add(id, names[line % 3], 4 + line % 3);
            const std::string text = "\r\n" + std::to_string(static_cast<int32_t>(id)) + " - " +
                                     utf8Names[line % 3] + " (" + std::to_string(4 + line % 3) +
                                     " list)";
            whole += text;
            // Only the first kShownDuplicateLines lines go into the window's text; the expected
            // "59000 more" follows from 60000 lines with 1000 shown.
            if (line < kShownDuplicateLines) shown += text;
        }
        EXPECT_EQ(summary.duplicates.Count(), kLines);
        EXPECT_EQ(ReportText(summary.duplicates), whole);
        EXPECT_EQ(summary.duplicates.FirstLines(kShownDuplicateLines), shown);
        EXPECT_EQ(SummaryText(u"/srv/", summary),
                  u"Файл сохранен в папке /srv/\r\nПропущено дабл ID: 60000" + FromUtf8(shown) +
                      u"\r\n… and 59000 more, not shown here");
    }
}

}  // namespace
}  // namespace bramtolix
