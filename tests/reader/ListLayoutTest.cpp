/*
 * Checks how SelectVersionLayout walks an element file to find where each list starts and how many
 * records it holds. Files come from ElementFileBuilder, whose ListStarts() gives the offsets the
 * scan must match, and ReaderFixture scans them. The walk reads each list's 4-byte count and steps
 * over count times the record size. In versions after 7 it also steps over a length-prefixed block
 * after lists 20 and 100. List 59 has no fixed size and is walked through its entries, their text
 * blocks and their tail records. Damage stops the walk with one message that names the list.
 */
#include "ListLayout.h"

#include <gtest/gtest.h>

#include "ElementItems.h"
#include "ReadOnlyFile.h"
#include "ReaderFixture.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

class ListLayoutTest : public ::testing::Test, public ReaderFixture {};

TEST_F(ListLayoutTest, VersionSevenHasTheShortHeaderAndNoBlocks) {
    // In version 7 the header is the version byte plus three tail bytes, so list 1's count starts
    // at offset 4, and arbitrary tail bytes do not change the scan.
    ElementFileBuilder file(7);
    file.AddRecords(20, 2).AddRecords(21, 1).SetHeaderTail("\xAA\xBB\xCC");
    const ScanResult scan = Scan(file.Build());
    ASSERT_TRUE(scan.ok);
    EXPECT_TRUE(scan.messages.empty());
    EXPECT_EQ(scan.version, 7);
    EXPECT_EQ(scan.layout.versionRow->listCount, 119);
    const TListInfo& info = scan.layout.ListInfo;
    EXPECT_EQ(info[1].listStart, 4);
    EXPECT_EQ(info[2].listStart, 8);  // an empty list is its count field alone
    EXPECT_EQ(info[21].listStart, info[20].listStart + 4 + 2 * 624);  // no block between
    EXPECT_EQ(info[21].recordCount, 1);
    for (const auto& [list, start] : file.ListStarts())
        EXPECT_EQ(info[list].listStart, start) << list;
}

TEST_F(ListLayoutTest, LaterVersionsHaveTheLongHeaderAndBothBlocks) {
    for (int version : {10, 27, 60, 127, 145, 156}) {
        SCOPED_TRACE(version);
        ElementFileBuilder file(version);
        file.AddRecords(20, 1).AddRecords(100, 3).SetBlock(20, "twenty").SetBlock(100, "hundred!");
        const ScanResult scan = Scan(file.Build());
        ASSERT_TRUE(scan.ok);
        const TListInfo& info = scan.layout.ListInfo;
        // From version 10 the header is 8 bytes, so list 1 starts at offset 8.
        EXPECT_EQ(info[1].listStart, 8);
        const int32_t size20 = file.RecordSize(20);
        const int32_t size100 = file.RecordSize(100);
        // After list 20 the block is 12 fixed bytes plus the 6 bytes of "twenty". After list 100
        // it is 8 fixed bytes plus the 8 bytes of "hundred!".
        EXPECT_EQ(info[21].listStart, info[20].listStart + 4 + size20 + 12 + 6);
        EXPECT_EQ(info[101].listStart, info[100].listStart + 4 + 3 * size100 + 8 + 8);
        for (const auto& [list, start] : file.ListStarts())
            EXPECT_EQ(info[list].listStart, start) << list;
    }
}

TEST_F(ListLayoutTest, EmptyBlocksTakeTheirFixedBytes) {
    // With no block text set, only the fixed parts remain between the lists.
    const ScanResult scan = Scan(ElementFileBuilder(156).Build());
    ASSERT_TRUE(scan.ok);
    EXPECT_EQ(scan.layout.ListInfo[21].listStart, scan.layout.ListInfo[20].listStart + 4 + 12);
    EXPECT_EQ(scan.layout.ListInfo[101].listStart, scan.layout.ListInfo[100].listStart + 4 + 8);
}

TEST_F(ListLayoutTest, TalkListIsWalkedThroughItsNestedArrays) {
    ElementFileBuilder file(156);
    file.AddTalkEntry({{{u"", 0}}})                            // a text block of 16 bytes
        .AddTalkEntry({{{u"", 2}, {u"Hello", 1}}})             // tail records, 136 bytes each
        .AddTalkEntry({})                                      // no blocks
        .AddTalkEntry({{{std::u16string(75'001, u'x'), 0}}});  // a long text is stepped over
    file.AddRecords(60, 1);
    const ScanResult scan = Scan(file.Build());
    ASSERT_TRUE(scan.ok);
    const TListInfo& info = scan.layout.ListInfo;
    // The sum traces the walk: 4 bytes for the entry count, 136 per entry (132 bytes plus its
    // block count), 16 per block plus 2 bytes per UTF-16 unit, and 136 per tail record. For
    // example, the second entry is 136 + (16 + 2 * 136) for the empty block with two tails + (16 +
    // 10 + 136) for "Hello" with one tail.
    const int64_t expected =
        4 + (136 + 16) + (136 + (16 + 2 * 136) + (16 + 10 + 136)) + 136 + (136 + 16 + 2 * 75'001);
    EXPECT_EQ(info[60].listStart - info[59].listStart, expected);
    // List 59 reports no count or record size; only its start and its end, read as list 60's
    // start, come from the walk.
    EXPECT_EQ(info[59].recordCount, 0);
    EXPECT_EQ(info[59].recordSize, 0);
    EXPECT_EQ(info[60].recordCount, 1);
}

// Long runs of text blocks are walked a window at a time; runs that cross
// the window's edges, blocks of one length and of changing lengths, and long
// texts must all come out where the file's layout says.
TEST_F(ListLayoutTest, LongRunsOfTextBlocksEndWhereTheLayoutSays) {
    uint32_t seed = 12345;
    // A fixed seed and a linear congruential step give the same mixed run on every test run.
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1'103'515'245u + 12'345u;
        return (seed >> 16) % below;
    };
    std::vector<TalkBlock> empty(200'000);
    std::vector<TalkBlock> alike(100'000, TalkBlock{u"x", 0});
    std::vector<TalkBlock> mixed;
    for (int i = 0; i < 30'000; ++i) {
        const uint32_t kind = next(100);
        // About one block in 400 gets 20,000 to 39,999 units, 60 in 100 get none, and the rest get
        // 0 to 3 units.
        const size_t units = kind == 0 && next(4) == 0 ? 20'000 + next(20'000)
                             : kind < 60               ? 0
                                                       : next(4);
        // Kinds divisible by 7 get one or two tail records, kind 99 gets a negative count that
        // reads as none, and all others get zero.
        const int32_t tails = kind % 7 == 0 ? 1 + static_cast<int32_t>(next(2))
                              : kind == 99  ? -3
                                            : 0;
        mixed.push_back({std::u16string(units, u'y'), tails});
    }
    const struct {
        const char* what;
        std::vector<TalkEntry> entries;
    } cases[] = {
        {"empty blocks", {{empty}}},
        {"blocks of one length", {{alike}}},
        {"blocks of changing lengths", {{mixed}}},
        {"entries of each", {{alike}, {empty}, {}, {mixed}, {empty}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ElementFileBuilder file(156);
        for (const TalkEntry& entry : c.entries) file.AddTalkEntry(entry);
        file.AddRecords(60, 1);
        const ScanResult scan = Scan(file.Build());
        // On failure the scan's messages are printed, so a wrong stop can be told from a wrong
        // offset.
        ASSERT_TRUE(scan.ok) << ::testing::PrintToString(scan.messages);
        EXPECT_EQ(scan.layout.ListInfo[60].listStart, file.ListStarts().at(60));
        EXPECT_EQ(scan.layout.ListInfo[60].recordCount, 1);
    }
}

// Empty blocks are stepped over several at a time: a block with text, at each
// place of a run of them, is still walked as itself.
TEST_F(ListLayoutTest, ABlockWithTextAtEachPlaceOfARunOfEmptyOnes) {
    for (size_t place = 0; place < 12; ++place) {
        // Twelve empty blocks, except the one at place, which holds one unit, so the runs of empty
        // blocks before and after it change length with place.
        std::vector<TalkBlock> blocks(12);
        blocks[place] = TalkBlock{u"x", 0};
        ElementFileBuilder file(156);
        file.AddTalkEntry({blocks});
        file.AddRecords(60, 1);
        const ScanResult scan = Scan(file.Build());
        ASSERT_TRUE(scan.ok) << place;
        EXPECT_EQ(scan.layout.ListInfo[60].listStart, file.ListStarts().at(60)) << place;
    }
}

// A damaged block deep in a long run is found as the checked walk finds it.
TEST_F(ListLayoutTest, ADamagedBlockDeepInALongRunStopsTheWalk) {
    // An entry count of 1 and one 132-byte entry; the entry's block count follows it in each case.
    const std::string entryHead = Int32Bytes(1) + std::string(132, '\0');
    // 50,000 empty blocks of 16 zero bytes each, so the damaged block is block 50,001.
    const std::string emptyBlocks(50'000 * 16, '\0');
    const std::string blockHead(8, '\0');
    const struct {
        const char* what;
        std::string talk;
        std::string message;
    } cases[] = {
        {"negative text length",
         entryHead + Int32Bytes(50'001) + emptyBlocks + blockHead + Int32Bytes(-1) + Int32Bytes(0),
         "Error in file, list 59 ;)"},
        {"tail records past the end",
         entryHead + Int32Bytes(50'001) + emptyBlocks + blockHead + Int32Bytes(0) +
             Int32Bytes(1'000'000),
         "The file ends too early, list 59"},
        {"text past the end",
         entryHead + Int32Bytes(50'002) + emptyBlocks + blockHead + Int32Bytes(1) + "xx" +
             Int32Bytes(0) + blockHead + Int32Bytes(INT32_MAX),
         "The file ends too early, list 59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetTalkListBytes puts these bytes, count included, in place of list 59.
        const ScanResult scan = Scan(ElementFileBuilder(156).SetTalkListBytes(c.talk).Build());
        EXPECT_FALSE(scan.ok);
        // Each kind of damage gives exactly one message, naming list 59.
        EXPECT_EQ(scan.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(ListLayoutTest, TalkListWithoutEntriesIsItsCountAlone) {
    // A zero or negative entry count means no entries: the list is its 4-byte count alone.
    for (int32_t entries : {0, -1, -100}) {
        ElementFileBuilder file(145);
        file.SetTalkListBytes(Int32Bytes(entries));
        const ScanResult scan = Scan(file.Build());
        ASSERT_TRUE(scan.ok) << entries;
        EXPECT_EQ(scan.layout.ListInfo[60].listStart, scan.layout.ListInfo[59].listStart + 4);
    }
}

TEST_F(ListLayoutTest, NegativeBlockAndTailCountsMeanNone) {
    std::string talk = Int32Bytes(2);
    talk += std::string(132, '\0') + Int32Bytes(-5);  // W < 0: no text blocks
    talk += std::string(132, '\0') + Int32Bytes(1);   // one block whose O < 0: no tails
    talk += std::string(8, '\0') + Int32Bytes(0) + Int32Bytes(-7);
    ElementFileBuilder file(156);
    file.SetTalkListBytes(talk);
    const ScanResult scan = Scan(file.Build());
    ASSERT_TRUE(scan.ok);
    // Negative counts read nothing more but do not stop the walk, so every byte of talk is used up
    // and list 60 follows straight on.
    EXPECT_EQ(scan.layout.ListInfo[60].listStart - scan.layout.ListInfo[59].listStart,
              static_cast<int64_t>(talk.size()));
}

TEST_F(ListLayoutTest, CountLimits) {
    struct Case {
        int32_t count;
        bool accepted;
    } cases[] = {{0, true}, {59'999, true}, {60'000, false}, {-1, false}, {INT32_MIN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ElementFileBuilder file(156);
        if (c.accepted) {
            file.AddRecords(5, c.count);
        } else {
            file.SetCountField(5, c.count)
                .SetCountField(6, -1);  // only the first bad list is named
        }
        const ScanResult scan = Scan(file.Build());
        EXPECT_EQ(scan.ok, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(scan.messages.empty());
            EXPECT_EQ(scan.layout.ListInfo[5].recordCount, c.count);
        } else {
            EXPECT_EQ(scan.messages, std::vector<std::string>{"Error in file, list 5 ;)"});
            // The walk stops at list 5, so list 6's start keeps its default of 0 and the bad count
            // in list 6 is never read.
            EXPECT_EQ(scan.layout.ListInfo[6].listStart, 0) << "no later list is visited";
        }
    }
}

TEST_F(ListLayoutTest, VersionSelection) {
    struct Case {
        std::string bytes;
        bool ok;
        int listCount;
        std::string message;
    } cases[] = {
        {ElementFileBuilder(7).Build(), true, 119, ""},
        {ElementFileBuilder(156).Build(), true, 231, ""},
        {ElementFileBuilder(145).SetHeaderTail("\x01\x02\x03\x04\x05\x06\x07").Build(), true, 214,
         ""},
        {std::string("\x08") + std::string(1000, '\0'), false, 0, "Unknown version of the file: 8"},
        {std::string("\x9D") + std::string(1000, '\0'), false, 0,
         "Unknown version of the file: 157"},
        {std::string("\xFF"), false, 0, "Unknown version of the file: 255"},
        {std::string(1000, '\0'), false, 0, "Unknown version of the file: 0"},
        {std::string(), false, 0, "The file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Only the first byte, read unsigned as the 255 case shows, picks the version row; empty
        // input is refused before any version is read.
        const ScanResult scan = Scan(c.bytes);
        EXPECT_EQ(scan.ok, c.ok);
        if (c.ok) {
            EXPECT_TRUE(scan.messages.empty());
            EXPECT_EQ(scan.layout.versionRow->listCount, c.listCount);
        } else {
            EXPECT_EQ(scan.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(scan.layout.versionRow, nullptr);
        }
    }
}

TEST_F(ListLayoutTest, MissingFileIsSilentAndLeavesTheVersion) {
    RecordingMessages messages;
    int version = 42;
    TElemItems items;
    // A missing file is not reported: the load returns false, writes no message and leaves version
    // as it was.
    EXPECT_FALSE(LoadElementItems(Dir() / "absent.data", items, version, messages));
    EXPECT_EQ(version, 42);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ListLayoutTest, AFolderCannotBeOpened) {
    RecordingMessages messages;
    int version = 0;
    TElemItems items;
    // A folder exists but cannot be read as a file, so the load throws FileReadError instead of
    // returning false.
    EXPECT_THROW(LoadElementItems(Dir().Path(), items, version, messages), FileReadError);
}

TEST_F(ListLayoutTest, TrailingBytesAreIgnored) {
    ElementFileBuilder file(88);
    // Version 88 has 171 lists, so the 999 bytes after list 171 lie past the layout and are never
    // checked.
    file.AddRecords(171, 2).SetTrailer(std::string(999, '\x7F'));
    const ScanResult scan = Scan(file.Build());
    ASSERT_TRUE(scan.ok);
    EXPECT_EQ(scan.layout.ListInfo[171].recordCount, 2);
}

// Files that end before their layout does, or hold lengths that cannot be read
// sensibly: every case stops with one message that names the list.
TEST_F(ListLayoutTest, DamagedFilesStopWithAMessageNamingTheList) {
    // Keeps the first keep bytes, to make files that end early at a chosen point.
    const auto cut = [](std::string bytes, size_t keep) { return bytes.substr(0, keep); };
    ElementFileBuilder v156(156);
    v156.AddRecords(3, 2);
    const std::string whole = v156.Build();
    const auto starts = v156.ListStarts();

    const auto talk = [](std::string bytes) {
        return ElementFileBuilder(156).SetTalkListBytes(std::move(bytes)).Build();
    };
    std::string oneEntryHead = Int32Bytes(1) + std::string(132, '\0');
    // The entry head, then a block count of 1 and the block's 8-byte head, so the next field read
    // is the text length.
    std::string oneBlockHead = oneEntryHead + Int32Bytes(1) + std::string(8, '\0');

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"version 156 header only", cut(whole, 8), "The file ends too early, list 1"},
        {"version 7 with its version byte only", std::string("\x07"),
         "The file ends too early, list 1"},
        {"count field cut", cut(whole, static_cast<size_t>(starts.at(3)) + 2),
         "The file ends too early, list 3"},
        {"records cut", cut(whole, static_cast<size_t>(starts.at(3)) + 4 + 100),
         "The file ends too early, list 3"},
        {"last list missing", cut(whole, static_cast<size_t>(starts.at(231))),
         "The file ends too early, list 231"},
        {"block after 20 without its length",
         cut(whole, static_cast<size_t>(starts.at(20)) + 4 + 6),
         "The file ends too early, list 20"},
        {"block after 20 longer than the file",
         ElementFileBuilder(156).SetBlockLengthField(20, 1 << 30).Build(),
         "The file ends too early, list 20"},
        {"block after 100 longer than the file",
         ElementFileBuilder(60).SetBlockLengthField(100, INT32_MAX).Build(),
         "The file ends too early, list 100"},
        {"block after 20 moving before the start",
         ElementFileBuilder(156).SetBlockLengthField(20, -100'000).Build(),
         "Error in file, list 20 ;)"},
        {"block after 100 moving before the start",
         ElementFileBuilder(27).SetBlockLengthField(100, INT32_MIN).Build(),
         "Error in file, list 100 ;)"},
        {"talk entries past the end", talk(Int32Bytes(INT32_MAX)),
         "The file ends too early, list 59"},
        {"talk blocks past the end", talk(oneEntryHead + Int32Bytes(INT32_MAX)),
         "The file ends too early, list 59"},
        {"talk text past the end", talk(oneBlockHead + Int32Bytes(INT32_MAX)),
         "The file ends too early, list 59"},
        {"talk tails past the end", talk(oneBlockHead + Int32Bytes(0) + Int32Bytes(INT32_MAX)),
         "The file ends too early, list 59"},
        {"negative talk text length", talk(oneBlockHead + Int32Bytes(-1) + Int32Bytes(0)),
         "Error in file, list 59 ;)"},
    };
    // Each case gives exactly one message, so the walk stops at the first damage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScanResult scan = Scan(c.bytes);
        EXPECT_FALSE(scan.ok);
        EXPECT_EQ(scan.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(ListLayoutTest, NegativeBlockLengthInsideTheFileIsPlainArithmetic) {
    // L = -12 after list 20 steps back to the block's start: list 21's count is
    // then read from the block's first 4 bytes (0x44444444), which is out of range.
    ElementFileBuilder file(156);
    file.SetBlockLengthField(20, -12);
    const ScanResult back = Scan(file.Build());
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.messages, std::vector<std::string>{"Error in file, list 21 ;)"});

    // L = -4 after list 100 re-reads the length field itself (-4) as list 101's count.
    ElementFileBuilder other(156);
    other.SetBlockLengthField(100, -4);
    const ScanResult again = Scan(other.Build());
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.messages, std::vector<std::string>{"Error in file, list 101 ;)"});
}

TEST(CheckListCount, NamesTheListOnlyWhenRejecting) {
    RecordingMessages messages;
    // CheckListCount returns true when it refuses a count, and only then writes a message naming
    // the list.
    EXPECT_FALSE(CheckListCount(59'999, 7, messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(CheckListCount(60'000, 231, messages));
    EXPECT_EQ(messages.Utf8(), std::vector<std::string>{"Error in file, list 231 ;)"});
}

}  // namespace
}  // namespace bramtolix
