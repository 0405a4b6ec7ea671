/*
 * Tests LoadCatalogue, which builds a CatalogueTable from either an element file or a catalogue
 * text file and writes to the message sink why it refuses anything else. The fixture writes files
 * into a temporary directory. ItemFile builds a small element file, and StreamItemNames exports it
 * as a catalogue, so both sources can be loaded and compared row by row. Further cases cover a
 * file of neither kind, a wrong version, a cut element file, a damaged catalogue, a missing path,
 * a folder, a file appended to while it is read and, outside Windows, a FIFO.
 */
#include "CatalogueSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "CatalogueRows.h"
#include "ElementFileBuilder.h"
#include "RecordingMessages.h"
#include "TempDir.h"
#include "Utf.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;
namespace fs = std::filesystem;

using test::Row;
using test::Rows;

// The element path carries both the file system path and the UTF-16 form of its UTF-8 text.
ElementPath PathOf(const fs::path& path) {
    return {path, FromUtf8(Utf8Text(path))};
}

// Items of lists 4 and 7, out of ID order, one ID twice, colour codes and
// an icon path.
std::string ItemFile() {
    // The expected rows show what the load makes of these records. The icon loses its folder and
    // is lowercased. "^ab" becomes a font tag. "&" is escaped and "|" becomes "!". Item 20 of list
    // 7 is dropped because list 4 gave ID 20 first. The icon's offset differs between lists 4 and
    // 7.
    ElementFileBuilder file(156);
    file.AddRecord(4, file.Record(4, 20).Utf16At(12, u"Sword ^ff0000Red").BytesAt(464, "I\\A.DDS"));
    file.AddRecord(4, file.Record(4, 3).Utf16At(12, u"Gold^ab"));
    file.AddRecord(7, file.Record(7, 20).Utf16At(12, u"Copy"));
    file.AddRecord(7, file.Record(7, 11).Utf16At(12, u"A & B|C").BytesAt(236, "x.dds"));
    return file.Build();
}

class CatalogueSourceTest : public ::testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        WriteFileBytes(dir_ / name, bytes);
        return dir_ / name;
    }

    TempDir dir_;
    RecordingMessages messages_;
};

// An element file gives the catalogue the export writes of it, and that
// catalogue, read back, gives the same table.
TEST_F(CatalogueSourceTest, AnElementFileAndItsExportGiveTheSameTable) {
    const fs::path elements = Write("e.data", ItemFile());
    // Clearing the export's messages leaves the final check to see only what the three loads
    // report.
    ASSERT_TRUE(StreamItemNames(PathOf(elements), dir_ / "items_ext.txt", messages_));
    messages_.texts.clear();

    const std::optional<CatalogueTable> fromElements = LoadCatalogue(PathOf(elements), messages_);
    const std::optional<CatalogueTable> fromCatalogue =
        LoadCatalogue(PathOf(dir_ / "items_ext.txt"), messages_);
    // An empty file loads as an empty catalogue rather than being refused.
    const std::optional<CatalogueTable> empty =
        LoadCatalogue(PathOf(Write("empty", "")), messages_);

    ASSERT_TRUE(fromElements && fromCatalogue && empty)
        << ::testing::PrintToString(messages_.Utf8());
    const std::vector<Row> expected = {
        {3, "Gold<font color=#ab></font>", "", 4},
        {11, "A &amp; B!C", "x.dds", 7},
        {20, "Sword <font color=#ff0000>Red</font>", "a.dds", 4},
    };
    EXPECT_EQ(Rows(*fromElements), expected);
    EXPECT_EQ(Rows(*fromCatalogue), expected);
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(CatalogueSourceTest, RefusesAFileThatIsNeitherOrDamagedSayingWhy) {
    struct Case {
        const char* what;
        fs::path file;
        std::vector<std::string> messages;
    };
    // Changing the first byte to 8 gives the version the first case's message names as 8. In the
    // same way, the "H" of "Hello" is read as version 72.
    std::string wrongVersion = ElementFileBuilder(156).Build();
    wrongVersion[0] = 8;
    fs::create_directory(dir_ / "folder");
    // A file that fails as an element file is also tried as a catalogue, and both reasons appear.
    // The cut element file and the damaged catalogue each get only one reason. A missing path and
    // a folder get the same not-found message.
    const Case cases[] = {
        {"text",
         Write("notes.txt", "Hello\r\n"),
         {"Unknown version of the file: 72",
          "nor is it a catalogue, whose lines begin with an item ID"}},
        {"unsupported version",
         Write("v8.data", wrongVersion),
         {"Unknown version of the file: 8",
          "nor is it a catalogue, whose lines begin with an item ID"}},
        {"cut element file",
         Write("cut.data", ElementFileBuilder(156).AddRecords(4, 2).Build().substr(0, 1000)),
         {"The file ends too early, list 4"}},
        {"damaged catalogue",
         Write("items.txt", "1|A|a|4\r\n2|B\xFF|b|4\r\n"),
         {"not a well-formed catalogue: line 2: the name is not UTF-8"}},
        {"missing", dir_ / "missing", {Utf8Text(dir_ / "missing") + " не найден"}},
        {"folder", dir_ / "folder", {Utf8Text(dir_ / "folder") + " не найден"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMessages messages;
        EXPECT_EQ(LoadCatalogue(PathOf(c.file), messages), std::nullopt);
        EXPECT_EQ(messages.Utf8(), c.messages);
    }
}

// A file that changes while it is read may have given a table mixed from
// two files: it is refused, element file or catalogue.
TEST_F(CatalogueSourceTest, RefusesAFileThatChangedWhileItWasRead) {
    const fs::path elements = Write("e.data", ItemFile());
    ASSERT_TRUE(StreamItemNames(PathOf(elements), dir_ / "items_ext.txt", messages_));
    // The export and its element file are each checked in turn with the same setup.
    for (const fs::path& path : {elements, dir_ / "items_ext.txt"}) {
        SCOPED_TRACE(path.string());
        ReadOnlyFile file(path);
        bool appended = false;
        // The callback runs on the file's reads. The flag limits it to appending "more" once, on
        // the first read, so the file grows during the load.
        file.ObserveReads([&] {
            if (appended) return;
            appended = true;
            std::ofstream(path, std::ios::binary | std::ios::app) << "more";
        });
        RecordingMessages messages;
        // Here LoadCatalogue takes the observed ReadOnlyFile itself rather than a path.
        EXPECT_EQ(LoadCatalogue(file, messages), std::nullopt);
        EXPECT_EQ(messages.Utf8(), std::vector<std::string>{"Cannot read \"" + Utf8Text(path) +
                                                            "\": it changed while it was read"});
    }
}

#ifndef _WIN32
// A FIFO would block a reader until someone writes to it: refused at once.
TEST_F(CatalogueSourceTest, RefusesAFifoWithoutWaiting) {
    const fs::path fifo = dir_ / "pipe";
    // No one ever opens the FIFO for writing, so a load that waited for data would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RecordingMessages messages;
    EXPECT_EQ(LoadCatalogue(PathOf(fifo), messages), std::nullopt);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.Utf8()[0].find("not a regular file"), std::string::npos)
        << messages.Utf8()[0];
}
#endif

}  // namespace
}  // namespace bramtolix
