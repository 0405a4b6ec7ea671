/*
 * Builds a deterministic synthetic element file. One SeededRandom, seeded from the options, feeds
 * every random choice in a fixed order, so the same options give the same bytes, while reordering
 * any draw changes every later byte. GenerateElementFile checks the options, then sets the header
 * tail, the blocks after lists 20 and 100 and list 59's dialogue, then fills the other lists with
 * records whose IDs come from one IdSource shared across all lists. Small files get a few records
 * per list; sized files get counts found by bisecting on the bytes the records would fill.
 */
#include "ElementsGenerator.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "HardSyntheticText.h"
#include "ListKind.h"
#include "ListLayout.h"
#include "SeededRandom.h"
#include "SyntheticText.h"
#include "VersionTable.h"

namespace bramtolix {

namespace {

// This cap on each list's count is also the upper bound of the bisection in CountsForSize.
constexpr int32_t kMaxRecordCount = 59'999;
constexpr int64_t kBytesPerMb = 1 << 20;
// A high ID is this base plus the running counter, so with a counter of 5 it is 0x8000'0005.
constexpr uint32_t kHighIdBase = 0x8000'0000u;  // IDs that read as negative when signed
constexpr size_t kLongDialogueUnits = 80'000;   // one text longer than any other

// How often the unusual IDs turn up: a small file must show each of them.
struct IdRates {
    uint32_t repeatEarlier;   // an ID met before, most likely in another list
    uint32_t repeatPrevious;  // the ID of the record just before, in the same list
    uint32_t high;
};
// Each field is handed to random.OneIn as its number; the small file uses lower numbers than the
// large one.
constexpr IdRates kSmallFileRates{12, 25, 20};
constexpr IdRates kLargeFileRates{150, 400, 500};

class IdSource {
  public:
    IdSource(IdRates rates, int duplicatePercent)
        : rates_(rates), duplicatePercent_(static_cast<uint32_t>(duplicatePercent)) {}

    // The checks run in order: the requested duplicate share, then a repeat of any earlier ID,
    // then a repeat of the last ID, then a fresh ID. Short-circuiting skips the draws when issued_
    // is empty or the share is 100. At 100, every call after the first takes the first branch, and
    // issued_ keeps only the first ID.
    uint32_t Next(SeededRandom& random) {
        if (duplicatePercent_ > 0 && !issued_.empty() &&
            (duplicatePercent_ >= 100 || random.Below(100) < duplicatePercent_)) {
            return issued_[random.Below(static_cast<uint32_t>(issued_.size()))];
        }
        if (!issued_.empty() && random.OneIn(rates_.repeatEarlier)) {
            return issued_[random.Below(static_cast<uint32_t>(issued_.size()))];
        }
        if (!issued_.empty() && random.OneIn(rates_.repeatPrevious)) return issued_.back();
        // next_ counts every fresh ID, high or not, so fresh IDs never collide.
        const uint32_t id = random.OneIn(rates_.high) ? kHighIdBase + next_ : next_;
        ++next_;
        issued_.push_back(id);
        return id;
    }

  private:
    IdRates rates_;
    uint32_t duplicatePercent_;
    uint32_t next_ = 1;
    std::vector<uint32_t> issued_;
};

// Each byte is the low eight bits of one Next() draw.
std::string RandomBytes(SeededRandom& random, size_t length) {
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random.Next() & 0xFF);
    return bytes;
}

// Item lists (those whose records carry an icon or a show level) get the most
// records, other named lists fewer, the lists that are not extracted fewest.
int ListWeight(int list, int version) {
    // Shape 0 marks a list that is not extracted and has weight 1; item lists get 10, so they
    // receive five times the records of other named lists.
    const int shape = ListKind(list, version);
    if (shape == 0) return 1;
    const RecordShape& fields = ShapeFields(shape);
    return fields.iconOffset >= 0 || fields.showLevel ? 10 : 2;
}

// Record counts, at the list's number, that fill about `recordBytes` bytes
// in proportion to each list's weight, none above the count limit.
std::vector<int32_t> CountsForSize(const VersionLayout& layout, int64_t recordBytes) {
    // Counts are indexed by list number: index 0 is unused, and list 59 stays 0 because its bytes
    // come from dialogue entries. Each count is the factor times the list's weight, truncated and
    // capped: a factor of 1000.7 gives 10,007 records for an item list, 2,001 for another named
    // list and 1,000 for one that is not extracted.
    const auto countsAt = [&](double factor) {
        std::vector<int32_t> counts(static_cast<size_t>(layout.listCount) + 1, 0);
        for (int list = 1; list <= layout.listCount; ++list) {
            if (list == kTalkList) continue;
            const double wanted = factor * ListWeight(list, layout.version);
            counts[list] = static_cast<int32_t>(std::min<double>(wanted, kMaxRecordCount));
        }
        return counts;
    };
    const auto bytesOf = [&](const std::vector<int32_t>& counts) {
        int64_t bytes = 0;
        for (int list = 1; list <= layout.listCount; ++list) {
            bytes += int64_t{counts[list]} * layout.RecordSize(list);
        }
        return bytes;
    };
    // Bytes grow with the factor, and low only takes factors whose bytes fit, so the records never
    // exceed recordBytes. Sixty halvings of 59,999 narrow the range far below one record. When
    // recordBytes is zero or negative, low stays 0 and every count is 0.
    double low = 0;
    double high = kMaxRecordCount;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (bytesOf(countsAt(middle)) <= recordBytes ? low : high) = middle;
    }
    return countsAt(low);
}

std::vector<int32_t> SmallCounts(const VersionLayout& layout, SeededRandom& random) {
    std::vector<int32_t> counts(static_cast<size_t>(layout.listCount) + 1, 0);
    for (int list = 1; list <= layout.listCount; ++list) {
        // Each list except list 59 gets two plus a Below(3) draw of records.
        if (list != kTalkList) counts[list] = static_cast<int32_t>(2 + random.Below(3));
    }
    return counts;
}

const std::string& Zeros() {
    // The 256 zero bytes clear a name or icon field before its text is written; substr clamps any
    // longer request to these 256 bytes.
    static const std::string zeros(256, '\0');
    return zeros;
}

std::u16string NameOf(TextProfile profile, SeededRandom& random, size_t maxUnits) {
    return profile == TextProfile::Hard ? HardSyntheticName(random, maxUnits)
                                        : SyntheticName(random, maxUnits);
}

std::string IconPathOf(TextProfile profile, SeededRandom& random) {
    return profile == TextProfile::Hard ? HardSyntheticIconPath(random) : SyntheticIconPath(random);
}

elementfile::RecordBytes MakeRecord(const elementfile::ElementFileBuilder& builder, int list,
                                    uint32_t id, const std::string& filler, TextProfile profile,
                                    SeededRandom& random) {
    // The filler is written first and the ID over its start, so every byte not written later keeps
    // the list's random filler. A name gets at most nameBytes/2 UTF-16 units; a 64-byte field, for
    // example, holds 32.
    elementfile::RecordBytes record = builder.Record(list);
    record.BytesAt(0, filler).Id(id);
    const int shape = ListKind(list, builder.Version());
    if (shape == 0) return record;

    const RecordShape& fields = ShapeFields(shape);
    record.BytesAt(fields.nameOffset, std::string_view(Zeros()).substr(0, fields.nameBytes));
    record.Utf16At(fields.nameOffset,
                   NameOf(profile, random, static_cast<size_t>(fields.nameBytes / 2)));
    if (fields.iconOffset >= 0) {
        record.BytesAt(fields.iconOffset, std::string_view(Zeros()).substr(0, kIconBytes));
        record.BytesAt(fields.iconOffset, IconPathOf(profile, random));
    }
    if (fields.showLevel) record.Int32At(kShowLevelOffset, random.Below(160));
    return record;
}

void AddLists(elementfile::ElementFileBuilder& builder, const std::vector<int32_t>& counts,
              IdSource& ids, TextProfile profile, SeededRandom& random) {
    for (int list = 1; list < static_cast<int>(counts.size()); ++list) {
        if (counts[list] == 0) continue;
        // One filler is drawn per list, before that list's records, so all of a list's records
        // share their bytes outside the ID and text fields.
        const std::string filler =
            RandomBytes(random, static_cast<size_t>(builder.RecordSize(list)));
        for (int32_t index = 0; index < counts[list]; ++index) {
            builder.AddRecord(list,
                              MakeRecord(builder, list, ids.Next(random), filler, profile, random));
        }
    }
}

elementfile::TalkEntry MakeTalkEntry(SeededRandom& random) {
    elementfile::TalkEntry entry;
    // Each block's text is empty on a OneIn(8) draw and otherwise has 8 plus a Below(200) draw of
    // units; its second value comes from Below(3).
    const uint32_t blocks = random.Below(4);  // an entry without text blocks now and then
    for (uint32_t i = 0; i < blocks; ++i) {
        const size_t units = random.OneIn(8) ? 0 : 8 + random.Below(200);
        entry.blocks.push_back(
            {SyntheticDialogueText(random, units), static_cast<int32_t>(random.Below(3))});
    }
    return entry;
}

// About `bytes` bytes of dialogue entries in list 59.
void AddTalkEntries(elementfile::ElementFileBuilder& builder, int64_t bytes, bool withLongText,
                    SeededRandom& random) {
    constexpr int64_t kTypicalEntryBytes = 600;
    // The small file asks for 0 bytes and still gets 3 entries; a 100 MiB file asks for 1,048,576
    // bytes, which gives 1,747 entries.
    const int64_t entries = std::max<int64_t>(3, bytes / kTypicalEntryBytes);
    for (int64_t i = 0; i < entries; ++i) builder.AddTalkEntry(MakeTalkEntry(random));
    if (withLongText) {
        // One entry with a single block of 80,000 units is added only to sized files.
        builder.AddTalkEntry({{{SyntheticDialogueText(random, kLongDialogueUnits), 1}}});
    }
}

// One entry of empty text blocks without tail records, about `bytes` long.
std::string DenseTalkList(int64_t bytes) {
    constexpr int64_t kEntryHeadBytes = 132;
    constexpr int64_t kEmptyBlockBytes = 16;  // block head, text length 0, tail count 0
    const int64_t blocks = bytes / kEmptyBlockBytes;
    // The list holds an entry count of 1, 132 zero bytes of entry head and the block count,
    // followed by all the zero-filled blocks; 2 MiB, for example, gives 131,072 blocks.
    std::string list = elementfile::Int32Bytes(1) + std::string(kEntryHeadBytes, '\0') +
                       elementfile::Int32Bytes(blocks);
    list.resize(list.size() + static_cast<size_t>(blocks * kEmptyBlockBytes), '\0');
    return list;
}

}  // namespace

elementfile::ElementFileBuilder GenerateElementFile(const GeneratorOptions& options) {
    const VersionLayout* layout = FindVersionLayout(options.version);
    if (layout == nullptr) {
        throw std::invalid_argument("version " + std::to_string(options.version) +
                                    " is not supported");
    }
    // Both sizes are checked before any random draw; 0 passes, meaning "not asked for".
    for (const int mb : {options.sizeMb, options.denseTalkMb}) {
        if (mb < 0 || mb > kMaxGeneratedMb) {
            throw std::invalid_argument("the size must be 1 to " + std::to_string(kMaxGeneratedMb) +
                                        " MiB");
        }
    }

    SeededRandom random(options.seed);
    elementfile::ElementFileBuilder builder(options.version);
    // The draw order is the header tail, the two blocks, the dialogue and then the records; moving
    // any step shifts every later byte and the fixed digests the tests expect.
    builder.SetHeaderTail(RandomBytes(random, 7));
    // Only sizeMb decides small; denseTalkMb alone still gives a few records per list.
    const bool small = options.sizeMb == 0;
    const int64_t target = int64_t{options.sizeMb} * kBytesPerMb;
    const size_t blockBytes = small ? 16 : 64 * 1024;
    builder.SetBlock(20, RandomBytes(random, blockBytes));
    builder.SetBlock(100, RandomBytes(random, blockBytes));
    // Sized files give about a hundredth of the target to dialogue entries, including the one long
    // text.
    AddTalkEntries(builder, small ? 0 : target / 100, !small, random);
    if (options.denseTalkMb > 0) {
        // DenseTalkList draws no random numbers, so asking for it leaves every record's bytes as
        // they would otherwise be.
        builder.SetTalkListBytes(DenseTalkList(int64_t{options.denseTalkMb} * kBytesPerMb));
    }

    // The duplicate share is checked after the header and dialogue draws but before any record is
    // made.
    if (options.duplicatePercent < 0 || options.duplicatePercent > 100) {
        throw std::invalid_argument("the share of duplicates must be 0 to 100 percent");
    }
    IdSource ids(small ? kSmallFileRates : kLargeFileRates, options.duplicatePercent);
    if (small) {
        AddLists(builder, SmallCounts(*layout, random), ids, options.profile, random);
        return builder;
    }
    // The file without records: header, count fields, blocks and list 59.
    const auto bytesWithoutRecords = static_cast<int64_t>(builder.Build().size());
    AddLists(builder, CountsForSize(*layout, target - bytesWithoutRecords), ids, options.profile,
             random);
    return builder;
}

}  // namespace bramtolix
