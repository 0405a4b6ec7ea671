/*
 * Tests the element-file generator by building files, writing them to a temporary directory and
 * reading them back through LoadElementItems. Load is the shared path: the builder's bytes go to a
 * file, the loader reads it, and the messages it reports are kept as UTF-8. Other tests compare
 * the Build() bytes directly: the same seed gives the same bytes, two usual profiles keep fixed
 * digests, and the hard profile is checked against the usual one built from the same seed and
 * size.
 */
#include "ElementsGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "CodePageText.h"
#include "ElementItems.h"
#include "RecordingMessages.h"
#include "TempDir.h"

namespace bramtolix::test {
namespace {

using namespace elementfile;

// ok stays false unless LoadElementItems reports success; messages and items hold what that one
// load reported and read.
struct Loaded {
    bool ok = false;
    std::vector<std::string> messages;
    TElemItems items;
};

// Every call writes to the same name in `dir`, so a later Load in that directory overwrites the
// earlier file; the file version the loader reports is discarded.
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

// Each version's small file must load without messages and show an ID in two or more lists, an ID
// twice in one list, and an ID of 2^31 or above. listsOfId maps each ID to its lists: a failed
// insert means the same ID came twice in one list, and since the map is ordered, rbegin holds the
// largest ID.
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

// Seeds 7 and 8 with otherwise equal options must differ, while two builds with seed 7 must match
// byte for byte.
TEST(ElementsGenerator, TheSeedAloneDecidesTheBytes) {
    const std::string first = GenerateElementFile({156, 7, 0}).Build();
    EXPECT_EQ(GenerateElementFile({156, 7, 0}).Build(), first);
    EXPECT_NE(GenerateElementFile({156, 8, 0}).Build(), first);
}

TEST(ElementsGenerator, ASizedFileComesCloseToItsSizeWithMostRecordsInItemLists) {
    const ElementFileBuilder builder = GenerateElementFile({156, 1, 3});
    const size_t size = builder.Build().size();
    // With 3 MiB = 3,145,728 bytes, the file must land between 2,831,155 (nine tenths, truncated)
    // and 3,145,728 bytes.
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
    // A strict test: list 4 must hold more than four times as many records as list 1.
    EXPECT_GT(inList(4), 4 * inList(1));
}

// FNV-1a of a file's bytes.
uint64_t Digest(std::string_view bytes) {
    uint64_t digest = 0xcbf29ce484222325;
    for (const char byte : bytes)
        digest = (digest ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
    return digest;
}

// The benchmark compares exports of today's files with earlier ones: the
// usual profile must give the bytes it always gave.
TEST(ElementsGenerator, TheUsualProfileKeepsItsBytes) {
    // The digests are fixed values, so any change to the generator, its random draws or the
    // builder that alters one byte of these two files makes this test fail.
    EXPECT_EQ(Digest(GenerateElementFile({156, 1, 0}).Build()), 0xb056708691333e42u);
    EXPECT_EQ(Digest(GenerateElementFile({27, 3, 1}).Build()), 0xe632e0bb4ec93664u);
}

// The share of `items` for which `holds` is true.
template <typename Holds>
double ShareOf(const TElemItems& items, const Holds& holds) {
    // Divides by the item count, so an empty set gives 0/0, and every EXPECT_GT on that result
    // fails.
    return static_cast<double>(std::count_if(items.begin(), items.end(), holds)) /
           static_cast<double>(items.size());
}

// The range is inclusive at both ends; an empty text gives false.
bool HoldsUnitIn(std::u16string_view text, char16_t first, char16_t last) {
    return std::any_of(text.begin(), text.end(),
                       [&](char16_t unit) { return unit >= first && unit <= last; });
}

// The hard profile changes only the texts: the same records in the same lists,
// with names that need every step of the name column and icons that are
// nearly all distinct and need decoding and lower-casing.
TEST(ElementsGenerator, AHardFileHoldsTheSameRecordsWithTextsThatNeedEveryStep) {
    // Both files use seed 1 and 2 MiB and share one directory, because the first Load has finished
    // reading before the second file is written.
    TempDir dir;
    const Loaded usual = Load(GenerateElementFile({156, 1, 2}), dir);
    const Loaded hard = Load(GenerateElementFile({156, 1, 2, 0, TextProfile::Hard}), dir);
    ASSERT_TRUE(hard.ok);
    // Equal counts and the same list and offset at every index show that the hard profile leaves
    // the records' places untouched.
    ASSERT_EQ(hard.items.size(), usual.items.size());
    for (size_t i = 0; i < hard.items.size(); ++i) {
        ASSERT_EQ(hard.items[i].list, usual.items[i].list);
        ASSERT_EQ(hard.items[i].offset, usual.items[i].offset);
    }

    // Only records with a non-empty stored icon count toward the icon shares below.
    TElemItems withIcons;
    std::copy_if(hard.items.begin(), hard.items.end(), std::back_inserter(withIcons),
                 [](const TElemList& record) { return !StoredIcon(record).empty(); });
    ASSERT_FALSE(withIcons.empty());
    std::set<std::string_view> icons;
    for (const TElemList& record : withIcons) icons.insert(StoredIcon(record));
    // More than 98% distinct: for example, 1,000 icons need at least 981 distinct values.
    EXPECT_GT(static_cast<double>(icons.size()), 0.98 * static_cast<double>(withIcons.size()));

    // Predicates on a record's stored name and on its decoded icon path.
    using Holds = std::function<bool(const TElemList&)>;
    const auto nameHoldsAnyOf = [](std::u16string_view units) -> Holds {
        return [=](const TElemList& r) {
            return StoredName(r).find_first_of(units) != std::u16string_view::npos;
        };
    };
    const auto nameHoldsUnitIn = [](char16_t first, char16_t last) -> Holds {
        return [=](const TElemList& r) { return HoldsUnitIn(StoredName(r), first, last); };
    };
    const auto iconHoldsUnitIn = [](char16_t first, char16_t last) -> Holds {
        return [=](const TElemList& r) {
            // The icon bytes are decoded from code page 936 before the range checks.
            return HoldsUnitIn(DecodeCodePageText(StoredIcon(r), 936), first, last);
        };
    };
    // Two or more '^' units in a name count as carrying several colour codes.
    const Holds severalCodes = [](const TElemList& r) {
        return std::count(StoredName(r).begin(), StoredName(r).end(), u'^') >= 2;
    };

    const TElemItems& items = hard.items;
    EXPECT_GT(ShareOf(items, severalCodes), 0.5);
    EXPECT_GT(ShareOf(items, nameHoldsAnyOf(u"&<>\"")), 0.5);
    EXPECT_GT(ShareOf(items, nameHoldsAnyOf(u"|")), 0.2);
    EXPECT_GT(ShareOf(items, nameHoldsAnyOf(u"\r\n")), 0.2);
    EXPECT_GT(ShareOf(items, nameHoldsUnitIn(u'А', u'я')), 0.2);
    EXPECT_GT(ShareOf(items, nameHoldsUnitIn(u'一', u'龥')), 0.2);
    EXPECT_GT(ShareOf(items, nameHoldsUnitIn(0xD800, 0xDBFF)), 0.2);  // surrogate pairs

    EXPECT_GT(ShareOf(withIcons, iconHoldsUnitIn(u'一', u'龥')), 0.9);
    EXPECT_GT(ShareOf(withIcons, iconHoldsUnitIn(u'\uFFFD', u'\uFFFD')), 0.1);  // invalid bytes
    // The four ranges are upper-case Latin, full-width Latin, Greek and Cyrillic capitals; when a
    // check fails, it prints the range's first unit as a number.
    for (const auto& [first, last] :
         {std::pair{u'A', u'Z'}, {u'Ａ', u'Ｚ'}, {u'Α', u'Ω'}, {u'А', u'Я'}}) {
        EXPECT_GT(ShareOf(withIcons, iconHoldsUnitIn(first, last)), 0.1) << static_cast<int>(first);
    }
}

// The benchmark's densest walk: list 59 is one entry of empty text blocks.
TEST(ElementsGenerator, ADenseTalkListIsWalkedWhole) {
    // The fourth field is denseTalkMb, so list 59 is asked to hold about 2 MiB; its size is the
    // distance from its start to list 60's start, which must be at least 2,097,152 bytes.
    const ElementFileBuilder builder = GenerateElementFile({156, 1, 0, 2});
    const std::map<int, int64_t> starts = builder.ListStarts();
    EXPECT_GE(starts.at(60) - starts.at(59), 2 << 20);

    TempDir dir;
    const Loaded loaded = Load(builder, dir);
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.messages.empty());
}

// Version 8 has no layout, and 1025 MiB is out of range for either size field.
TEST(ElementsGenerator, RefusesAnUnsupportedVersionAndAnOutOfRangeSize) {
    EXPECT_THROW(GenerateElementFile({8, 1, 0}), std::invalid_argument);
    EXPECT_THROW(GenerateElementFile({156, 1, kMaxGeneratedMb + 1}), std::invalid_argument);
    EXPECT_THROW(GenerateElementFile({156, 1, 0, kMaxGeneratedMb + 1}), std::invalid_argument);
}

}  // namespace
}  // namespace bramtolix::test
