/*
 * Tests reading an element file's records into TElemItems through LoadElementItems, and through
 * SelectVersionLayout followed by ExtractRecords. ElementFileBuilder assembles files in memory,
 * and ReaderFixture writes them to disk. The checks cover where each list and version keeps its
 * id, name, icon and show level; record order and positions; skipped and chosen lists; reads that
 * span blocks; replacing or clearing items on load; and a file cut short between the scan and the
 * extraction. One test uses TElemItems storage on its own.
 */
#include "ElementItems.h"

#include <gtest/gtest.h>

#include "ReadOnlyFile.h"
#include "ReaderFixture.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

class ElementItemsTest : public ::testing::Test, public ReaderFixture {
  protected:
    struct Loaded {
        bool ok = false;
        TElemItems items;
        std::vector<std::string> messages;
    };

    // A fresh RecordingMessages is used for each load, and the version found is discarded. Without
    // onlyLists, every list's records are loaded.
    Loaded Load(const std::string& bytes, const ListSet* onlyLists = nullptr) {
        Loaded loaded;
        RecordingMessages messages;
        int version = 0;
        loaded.ok = LoadElementItems(Write(bytes), loaded.items, version, messages, onlyLists);
        loaded.messages = messages.Utf8();
        return loaded;
    }
};

// Cycles through 20 units from `first`, e.g. 'A' to 'T', never zero, so a name fills its field
// with no terminator.
std::u16string Units(size_t count, char16_t first) {
    std::u16string text;
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(first + i % 20));
    return text;
}

// Cycles 'a' to 'z', never zero, so any zero in a loaded icon must come from zero filling.
std::string IconBytes(size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    return bytes;
}

// The units of a record's bytes from `offset`, up to `count` or the first zero.
std::u16string NameFromBytes(const std::string& bytes, int offset, size_t count) {
    std::u16string name;
    for (size_t i = 0; i < count; ++i) {
        // Units are little-endian, low byte first: bytes 0x41 0x00 give u'A'.
        const size_t at = static_cast<size_t>(offset) + 2 * i;
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

// Where each shape keeps its fields, one list of each shape. In shapes 13 and
// 14 the long name's bytes run on over the icon's.
TEST_F(ElementItemsTest, EveryShapeTakesItsFieldsFromItsBytes) {
    struct Case {
        int version;
        int list;
        int nameOffset;
        size_t nameUnits;
        int iconOffset;  // -1: none
    } cases[] = {
        {156, 1, 4, 32, -1},    {156, 4, 12, 32, 464},   {156, 7, 12, 32, 236},
        {156, 84, 12, 32, 236}, {156, 10, 12, 32, 332},  {156, 13, 12, 32, 204},
        {156, 18, 8, 32, 200},  {156, 24, 4, 32, 324},   {156, 25, 4, 32, 196},
        {156, 80, 8, 32, -1},   {156, 70, 12, 32, -1},   {156, 29, 4, 32, 68},
        {156, 32, 8, 96, 328},  {156, 140, 8, 96, 72},   {156, 145, 12, 96, 76},
        {156, 120, 4, 96, 708}, {156, 39, 8, 32, -1},    {156, 23, 4, 32, 452},
        {145, 23, 4, 32, 452},  {127, 23, 4, 32, 324},   {7, 23, 4, 32, 324},
        {156, 216, 4, 32, 72},  {156, 224, 12, 32, 720}, {156, 231, 4, 32, 196},
    };
    // Most lists are checked at version 156. List 23 is also checked at 145, 127 and 7: its icon
    // sits at 452 from 145 on and at 324 in 127 and 7.
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " list " + std::to_string(c.list));
        ElementFileBuilder file(c.version);
        // The name fills its whole field (no zero unit), and the unit after it is not part of it.
        const std::u16string name = Units(c.nameUnits, u'A');
        RecordBytes record = file.Record(c.list, 0xA1B2C3D4u).Utf16At(c.nameOffset, name + u"#");
        if (c.iconOffset >= 0) record.BytesAt(c.iconOffset, IconBytes(128));
        file.AddRecord(c.list, record);
        const Loaded loaded = Load(file.Build());
        ASSERT_TRUE(loaded.ok);
        ASSERT_EQ(loaded.items.size(), 1u);
        const TElemList& item = loaded.items[0];
        EXPECT_EQ(item.id, 0xA1B2C3D4u);
        // The expected name is read from the record's bytes after the icon was written. For list
        // 140, the 96 units from 8 end at 200, so the icon at 72 overwrites part of the name and
        // the loaded name must contain those bytes.
        EXPECT_EQ(StoredName(item), NameFromBytes(record.Bytes(), c.nameOffset, c.nameUnits));
        EXPECT_EQ(StoredName(item).size(), c.nameUnits);
        // A list with no icon field gives an empty stored icon.
        EXPECT_EQ(StoredIcon(item), c.iconOffset >= 0 ? IconBytes(128) : "");
        EXPECT_EQ(item.list, c.list);
        EXPECT_EQ(item.show_level, 0);
        EXPECT_EQ(item.rid, 0u);
    }
}

// List 40's record also carries -5 at byte 548 % 72 = 44, yet its show_level stays 0, so only list
// 39 supplies it.
TEST_F(ElementItemsTest, ShowLevelComesFromByte548OfList39) {
    ElementFileBuilder file(156);
    file.AddRecord(39, file.Record(39, 1).Int32At(548, -5).Utf16At(8, u"Pet"));
    file.AddRecord(40, file.Record(40, 2).Int32At(548 % 72, -5));
    const Loaded loaded = Load(file.Build());
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[0].show_level, -5);
    EXPECT_EQ(StoredName(loaded.items[0]), u"Pet");
    EXPECT_EQ(loaded.items[1].show_level, 0);
}

// The record ends `fromRecord` bytes into the 128-byte icon, e.g. 24 for list 26. The rest must be
// zero, not bytes of the next list's record with id 0x7F7F7F7F.
TEST_F(ElementItemsTest, IconsPastTheRecordEndAreZeroFilled) {
    struct Case {
        int version;
        int list;
        size_t fromRecord;
    } cases[] = {{7, 26, 24}, {156, 26, 24}, {27, 124, 36}, {28, 124, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ElementFileBuilder file(c.version);
        file.AddRecord(c.list, file.Record(c.list, 9).BytesAt(324, IconBytes(128)));
        file.AddRecord(c.list + 1, file.Record(c.list + 1, 0x7F7F7F7F));  // the bytes that follow
        const Loaded loaded = Load(file.Build());
        ASSERT_TRUE(loaded.ok);
        const TElemList& item = loaded.items.at(0);
        EXPECT_EQ(StoredIcon(item), IconBytes(c.fromRecord));
        for (size_t i = c.fromRecord; i < 128; ++i) EXPECT_EQ(item.icon[i], '\0') << i;
    }
}

// Lists come out in ascending order, but records within a list keep file order (30, 10, 20). The
// empty list 5 adds nothing.
TEST_F(ElementItemsTest, RecordsComeInListThenFileOrderWithTheirPositions) {
    ElementFileBuilder file(156);
    for (uint32_t id : {30u, 10u, 20u}) file.AddRecord(4, file.Record(4, id));
    file.AddRecord(3, file.Record(3, 99));
    file.AddRecords(5, 0);
    file.AddRecord(231, file.Record(231, 77));
    const Loaded loaded = Load(file.Build());
    ASSERT_TRUE(loaded.ok);
    std::vector<std::pair<int, uint32_t>> order;
    for (const TElemList& item : loaded.items) order.emplace_back(item.list, item.id);
    EXPECT_EQ(order, (std::vector<std::pair<int, uint32_t>>{
                         {3, 99}, {4, 30}, {4, 10}, {4, 20}, {231, 77}}));

    const int64_t start4 = file.ListStarts().at(4);
    const TElemList& third = loaded.items[3];
    // numinlist counts from zero within its list. The record at index 2 lies at the list start
    // plus 4 bytes plus two record sizes.
    EXPECT_EQ(third.numinlist, 2);
    EXPECT_EQ(third.offset, start4 + 4 + 2 * file.RecordSize(4));
    EXPECT_EQ(loaded.items[1].numinlist, 0);
}

// Neither list 204's three records nor the talk entry yields an item, while the lists on either
// side do.
TEST_F(ElementItemsTest, Lists59And204AreNeverExtracted) {
    ElementFileBuilder file(145);
    file.AddRecords(204, 3).AddTalkEntry({{{u"words", 1}}}).AddRecords(203, 1).AddRecords(205, 1);
    const Loaded loaded = Load(file.Build());
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[0].list, 203);
    EXPECT_EQ(loaded.items[1].list, 205);
}

TEST_F(ElementItemsTest, ManyRecordsCrossTheReadBlocks) {
    // 4,000 records of 1,556 bytes: several large reads for one list.
    ElementFileBuilder file(156);
    for (uint32_t id = 0; id < 4000; ++id) file.AddRecord(4, file.Record(4, id).Utf16At(12, u"n"));
    const Loaded loaded = Load(file.Build());
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.items.size(), 4000u);
    // ASSERT stops at the first wrong record instead of reporting up to 4,000.
    for (uint32_t id = 0; id < 4000; ++id) {
        ASSERT_EQ(loaded.items[id].id, id);
        ASSERT_EQ(loaded.items[id].numinlist, static_cast<int32_t>(id));
        ASSERT_EQ(StoredName(loaded.items[id]), u"n");
    }
}

// A large file's records take one block of large pages (RecordsMemory.h):
// every record of it holds what was put there, and it grows and goes back as
// a small one does.
TEST(ElemItemsMemory, TensOfMegabytesOfRecordsHoldTheirFields) {
    constexpr uint32_t kRecords = 60'000;  // about 40 MB
    TElemItems items;
    // Reserving 100 and then 60,000 grows the storage once it already holds records. Ids 99 and
    // 100 were written before and after that growth.
    for (const uint32_t reserved : {100u, kRecords}) {
        items.reserve(reserved);
        for (uint32_t id = static_cast<uint32_t>(items.size()); id < reserved; ++id) {
            TElemList record;
            record.id = id;
            record.icon.back() = static_cast<char>(id);
            items.push_back(record);
        }
    }
    for (const uint32_t id : {0u, 99u, 100u, kRecords / 2, kRecords - 1}) {
        EXPECT_EQ(items[id].id, id);
        EXPECT_EQ(items[id].icon.back(), static_cast<char>(id));
    }
    items.resize(10);
    items.shrink_to_fit();
    EXPECT_EQ(items.back().id, 9u);
    // Swapping with a temporary empties the items and releases their block.
    TElemItems().swap(items);
    EXPECT_TRUE(items.empty());
}

TEST_F(ElementItemsTest, OnlyTheChosenListsAreExtracted) {
    ElementFileBuilder file(156);
    file.AddRecords(1, 2).AddRecords(4, 1).AddRecords(7, 3);
    ListSet only;
    // The set calls chain, and lists 4 and 7 hold 1 + 3 = 4 records.
    only.set(4).set(7);
    const Loaded loaded = Load(file.Build(), &only);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.items.size(), 4u);
    for (const TElemList& item : loaded.items) EXPECT_TRUE(item.list == 4 || item.list == 7);
}

TEST_F(ElementItemsTest, ALoadReplacesTheLastAndAFailedLoadLeavesNothing) {
    RecordingMessages messages;
    TElemItems items;
    int version = 0;
    ElementFileBuilder first(156);
    first.AddRecords(1, 5);
    ElementFileBuilder second(7);
    second.AddRecords(2, 2);
    ASSERT_TRUE(LoadElementItems(Write(first.Build(), "a.data"), items, version, messages));
    // The second load replaces the first's five records and sets version to 7.
    ASSERT_TRUE(LoadElementItems(Write(second.Build(), "b.data"), items, version, messages));
    EXPECT_EQ(version, 7);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].list, 2);

    // The failures are a short file with a leading 0x08, list 30 claiming 60,000 records, and a
    // good file cut to 40 bytes.
    const std::string failures[] = {
        std::string("\x08") + std::string(100, '\0'),
        ElementFileBuilder(156).SetCountField(30, 60'000).Build(),
        first.Build().substr(0, 40),
    };
    for (const std::string& bytes : failures) {
        // A good load comes first each time, so empty items prove the failed load cleared them.
        ASSERT_TRUE(LoadElementItems(Write(first.Build(), "a.data"), items, version, messages));
        EXPECT_FALSE(LoadElementItems(Write(bytes, "bad.data"), items, version, messages));
        EXPECT_TRUE(items.empty());
    }
    // Each failure posts one message, but a missing file fails without any.
    EXPECT_EQ(messages.texts.size(), 3u);
    EXPECT_FALSE(LoadElementItems(Dir() / "missing.data", items, version, messages));
    EXPECT_EQ(messages.texts.size(), 3u) << "a missing file is silent";
}

TEST_F(ElementItemsTest, AFileThatShrinksAfterTheScanEndsTheExtraction) {
    ElementFileBuilder file(156);
    file.AddRecords(1, 3).AddRecords(4, 2);
    const auto path = Write(file.Build());
    ReadOnlyFile elements(path);
    RecordingMessages messages;
    int version = 0;
    ElementLayout layout;
    // This fills version and layout from the whole file. ExtractRecords then uses that layout
    // without checking the size again.
    ASSERT_TRUE(SelectVersionLayout(elements, version, layout, messages));

    // Another program cuts the file in the middle of list 4's second record.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(file.ListStarts().at(4)) + 4 +
                                           static_cast<uintmax_t>(file.RecordSize(4)) + 10);
    TElemItems items;
    // The cut leaves list 4's first record and 10 bytes of its second. Extraction fails with no
    // items and a single message naming list 4.
    EXPECT_FALSE(ExtractRecords(elements, layout, items, messages));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(messages.Utf8(), std::vector<std::string>{"The file ends too early, list 4"});
}

}  // namespace
}  // namespace bramtolix
