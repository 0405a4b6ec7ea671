#include <gtest/gtest.h>

#include <optional>

#include "AtomicFile.h"
#include "ElementFileBuilder.h"
#include "ElementVersion.h"
#include "ExportFixture.h"
#include "ItemNamesExport.h"
#include "ListKind.h"
#include "ReadOnlyFile.h"
#include "RecordingMessages.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

namespace fs = std::filesystem;

// Lists 4 and 7 with far more records than one read takes, so that the
// command line's export works through many blocks at once: IDs that come back
// within list 4 and from list 4 in list 7, names and icons of every record
// its own.
ElementFileBuilder ManyBlocks() {
    ElementFileBuilder file(kVersion);
    for (uint32_t i = 0; i < 1200; ++i) {
        const uint32_t id = i % 97 == 96 ? i - 1 : i;
        file.AddRecord(4, file.Record(4, id)
                              .Utf16At(kList4Name, u"^ff0000Sword " + DecimalText(i))
                              .BytesAt(kList4Icon, "Icons\\S" + std::to_string(i) + ".DDS"));
    }
    for (uint32_t i = 0; i < 900; ++i) {
        file.AddRecord(7, file.Record(7, 1000 + i)
                              .Utf16At(kList7Name, u"Ring & " + DecimalText(i))
                              .BytesAt(kList7Icon, "\xD6\xD0" + std::to_string(i) + ".dds"));
    }
    return file;
}

class StreamedCatalogueTest : public ::testing::Test {
  protected:
    fs::path Elements() const { return dir_ / "elements.data"; }
    fs::path Catalogue() const { return dir_ / kCatalogueFileName; }

    // The command line's catalogue of the file as it is when the export reads
    // its records; `change` runs between the layout scan and the extraction.
    template <typename Change>
    std::optional<ExportSummary> Stream(Change change) {
        ReadOnlyFile elements(Elements());
        ElementLayout layout;
        int version = 0;
        if (!SelectVersionLayout(elements, version, layout, messages_)) return std::nullopt;
        change();
        AtomicFile file(Catalogue());
        std::optional<ExportSummary> summary =
            WriteItemCatalogue(elements, layout, file, messages_);
        if (summary) file.Commit();
        return summary;
    }

    TempDir dir_;
    RecordingMessages messages_;
};

// The lines come back from the threads in the file's order, and the first
// record of an ID wins exactly as when one thread writes every line.
TEST_F(StreamedCatalogueTest, ManyBlocksGiveTheWindowsCatalogueAndSummary) {
    ManyBlocks().WriteTo(Elements());
    TElemItems items;
    int version = 0;
    ASSERT_TRUE(LoadElementItems(Elements(), items, version, messages_));
    const ExportSummary expected = WriteItemCatalogue(items, dir_ / "window.txt");

    const std::optional<ExportSummary> summary = Stream([] {});
    ASSERT_TRUE(summary);
    EXPECT_EQ(ReadFileBytes(Catalogue()), ReadFileBytes(dir_ / "window.txt"));
    EXPECT_EQ(ReportText(summary->duplicates), ReportText(expected.duplicates));
    EXPECT_EQ(summary->duplicates.Count(), expected.duplicates.Count());
    EXPECT_EQ(summary->linesWritten, expected.linesWritten);
    EXPECT_GT(summary->duplicates.Count(), 10);
    EXPECT_TRUE(messages_.texts.empty());
}

// A file cut after the scan, late in list 4, ends the export with the
// reader's message for the first block missing alone, although the threads
// may have tried blocks of list 7 as well, and no catalogue.
TEST_F(StreamedCatalogueTest, AFileCutAfterTheScanStopsAtTheFirstBlockMissing) {
    const ElementFileBuilder file = ManyBlocks();
    file.WriteTo(Elements());
    const auto cut = static_cast<uintmax_t>(file.ListStarts().at(4)) + 4 +
                     static_cast<uintmax_t>(file.RecordSize(4)) * 1000;

    EXPECT_FALSE(Stream([&] { fs::resize_file(Elements(), cut); }));
    EXPECT_EQ(messages_.Utf8(), std::vector<std::string>{"The file ends too early, list 4"});
    EXPECT_FALSE(fs::exists(Catalogue()));
}

// Version 27's list 124 ends its records inside the icon field: the icon is
// what lies before the record's end, not the next record's bytes, whichever
// way the export reads its records.
TEST_F(StreamedCatalogueTest, AnIconCutShortByTheRecordsEndEndsThere) {
    constexpr int kCutVersion = 27;
    constexpr int kCutList = 124;
    const RecordShape& shape = ShapeFields(ListKind(kCutList, kCutVersion));
    ElementFileBuilder file(kCutVersion);
    const auto iconBytes = static_cast<size_t>(file.RecordSize(kCutList) - shape.iconOffset);
    ASSERT_LT(iconBytes, static_cast<size_t>(kIconBytes));
    std::string expected;
    for (char letter = 'A'; letter <= 'C'; ++letter) {
        const uint32_t id = static_cast<uint32_t>(letter);
        file.AddRecord(kCutList, file.Record(kCutList, id)
                                     .Utf16At(shape.nameOffset, u"Cut")
                                     .BytesAt(shape.iconOffset, std::string(iconBytes, letter)));
        expected += std::to_string(id) + "|Cut|" +
                    std::string(iconBytes, static_cast<char>(letter - 'A' + 'a')) + "|124\r\n";
    }
    file.WriteTo(Elements());

    ASSERT_TRUE(Stream([] {}));
    EXPECT_EQ(ReadFileBytes(Catalogue()), expected);
}

}  // namespace
}  // namespace bramtolix
