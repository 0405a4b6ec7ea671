#include "ElementsGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "ElementItems.h"
#include "RecordingMessages.h"
#include "TempDir.h"

namespace bramtolix::test {
namespace {

using namespace elementfile;

struct Loaded {
    bool ok = false;
    std::vector<std::string> messages;
    TElemItems items;
};

Loaded Load(const ElementFileBuilder& builder, const TempDir& dir) {
    const auto path = dir / "elements.data";
    builder.WriteTo(path);
    Loaded loaded;
    RecordingMessages messages;
    int version = 0;
    loaded.ok = LoadElementItems(path, loaded.items, version, messages);
    loaded.messages = messages.Utf8();
    return loaded;
}

TEST(ElementsGenerator, ASmallFileLoadsAndShowsWhatTheExportMustHandle) {
    for (const int version : {7, 27, 145, 156}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const Loaded loaded = Load(GenerateElementFile({version, 1, 0}), dir);

        EXPECT_TRUE(loaded.ok);
        EXPECT_TRUE(loaded.messages.empty());
        std::map<uint32_t, std::set<int>> listsOfId;
        bool repeatedInOneList = false;
        for (const TElemList& record : loaded.items) {
            repeatedInOneList |= !listsOfId[record.id].insert(record.list).second;
        }
        const auto inSeveralLists = [](const auto& entry) { return entry.second.size() > 1; };
        EXPECT_TRUE(std::any_of(listsOfId.begin(), listsOfId.end(), inSeveralLists));
        EXPECT_TRUE(repeatedInOneList);
        EXPECT_GE(listsOfId.rbegin()->first, 0x8000'0000u);
    }
}

TEST(ElementsGenerator, TheSeedAloneDecidesTheBytes) {
    const std::string first = GenerateElementFile({156, 7, 0}).Build();
    EXPECT_EQ(GenerateElementFile({156, 7, 0}).Build(), first);
    EXPECT_NE(GenerateElementFile({156, 8, 0}).Build(), first);
}

TEST(ElementsGenerator, ASizedFileComesCloseToItsSizeWithMostRecordsInItemLists) {
    const ElementFileBuilder builder = GenerateElementFile({156, 1, 3});
    const size_t size = builder.Build().size();
    EXPECT_LE(size, 3u << 20);
    EXPECT_GE(size, (3u << 20) * 9 / 10);

    TempDir dir;
    const Loaded loaded = Load(builder, dir);
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.messages.empty());
    const auto inList = [&](int list) {
        return std::count_if(loaded.items.begin(), loaded.items.end(),
                             [&](const TElemList& record) { return record.list == list; });
    };
    EXPECT_GT(inList(4), 4 * inList(1));
}

// The benchmark's densest walk: list 59 is one entry of empty text blocks.
TEST(ElementsGenerator, ADenseTalkListIsWalkedWhole) {
    const ElementFileBuilder builder = GenerateElementFile({156, 1, 0, 2});
    const std::map<int, int64_t> starts = builder.ListStarts();
    EXPECT_GE(starts.at(60) - starts.at(59), 2 << 20);

    TempDir dir;
    const Loaded loaded = Load(builder, dir);
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.messages.empty());
}

TEST(ElementsGenerator, RefusesAnUnsupportedVersionAndAnOutOfRangeSize) {
    EXPECT_THROW(GenerateElementFile({8, 1, 0}), std::invalid_argument);
    EXPECT_THROW(GenerateElementFile({156, 1, kMaxGeneratedMb + 1}), std::invalid_argument);
    EXPECT_THROW(GenerateElementFile({156, 1, 0, kMaxGeneratedMb + 1}), std::invalid_argument);
}

}  // namespace
}  // namespace bramtolix::test
