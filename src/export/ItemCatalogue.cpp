#include <utility>

#include "CatalogueLines.h"
#include "IdSet.h"
#include "ItemNamesExport.h"

namespace bramtolix {

namespace {

constexpr int kItemLists[] = {4,   7,   10,  13,  16,  18,  20,  22,  23,  24,  25,  27,  28,  29,
                              32,  34,  36,  39,  75,  76,  84,  87,  90,  95,  96,  97,  98,  99,
                              100, 107, 108, 109, 113, 114, 115, 116, 117, 118, 119, 120, 122, 123,
                              124, 125, 126, 131, 134, 135, 136, 141, 142, 152, 155, 163, 172, 183,
                              185, 187, 192, 198, 199, 200, 201, 202, 213, 214, 219, 230, 231};

// One run of the catalogue on one thread: the IDs written so far, the
// duplicates skipped and the block of lines not yet written.
class CatalogueWriter {
  public:
    CatalogueWriter(AtomicFile& file, size_t records) : file_(file), writtenIds_(records) {}

    void Add(const TElemList& record) {
        if (record.list >= itemLists_.size() || !itemLists_[record.list]) return;
        // The ID's slot is far from everything else in memory: it is fetched
        // while the line is built, and a duplicate's line is taken back.
        writtenIds_.Prefetch(record.id);
        const size_t lineStart = block_.Size();
        lines_.Put(block_, record);
        if (!writtenIds_.Insert(record.id)) {
            block_.Cut(lineStart);
            ReportDuplicate(summary_, record);
            return;
        }
        ++summary_.linesWritten;
        if (block_.Size() >= kCatalogueBlockBytes) WriteBlock();
    }

    ExportSummary Finish() {
        WriteBlock();
        return std::move(summary_);
    }

  private:
    void WriteBlock() {
        file_.Write(block_.View());
        block_.Clear();
    }

    AtomicFile& file_;
    const ListSet& itemLists_ = ItemListNumbers();
    CatalogueLines lines_;
    IdSet writtenIds_;
    LineBuffer block_;
    ExportSummary summary_;
};

}  // namespace

const ListSet& ItemListNumbers() {
    static const ListSet lists = [] {
        ListSet set;
        for (const int list : kItemLists) set.set(static_cast<size_t>(list));
        return set;
    }();
    return lists;
}

ExportSummary WriteItemCatalogue(const TElemItems& items, AtomicFile& file) {
    CatalogueWriter writer(file, items.size());
    for (const TElemList& record : items) writer.Add(record);
    return writer.Finish();
}

ExportSummary WriteItemCatalogue(const TElemItems& items, const std::filesystem::path& outputFile) {
    AtomicFile file(outputFile);
    ExportSummary summary = WriteItemCatalogue(items, file);
    file.Commit();
    return summary;
}

}  // namespace bramtolix
