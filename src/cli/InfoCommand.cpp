/*
 * Prints the layout of an element file as scanned by SelectVersionLayout, without reading any
 * record. RunInfo opens the file and selects the version layout; on refusal it prints the
 * collected messages to err. Otherwise it writes either InfoJson or InfoTable. Both walk ListInfo
 * from 1 to the version row's list count and add CountRecords' totals.
 */
#include <cstdio>
#include <string>

#include "Cli.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "ElementVersion.h"
#include "ItemNamesExport.h"
#include "ListKind.h"
#include "MessageLines.h"
#include "ReadOnlyFile.h"

namespace bramtolix {

namespace {

// How many records a load extracts from the scanned file: a full load, and
// the export's load of the item lists.
struct RecordCounts {
    int64_t all = 0;
    int64_t inItemLists = 0;
};

// Skips lists whose ListKind is 0 and lists whose count is zero or negative, so a negative count
// never subtracts from the totals; for example, counts 10, -1 and 5 in kept lists give all = 15.
// Only lists set in ItemListNumbers also add to inItemLists.
RecordCounts CountRecords(const ElementLayout& layout) {
    const int version = layout.versionRow->version;
    RecordCounts counts;
    // Lists are numbered from 1 up to listCount, and ListInfo is indexed by that number.
    for (int list = 1; list <= layout.versionRow->listCount; ++list) {
        const int32_t count = layout.ListInfo[list].recordCount;
        if (ListKind(list, version) == 0 || count <= 0) continue;
        counts.all += count;
        if (ItemListNumbers().test(static_cast<size_t>(list))) counts.inItemLists += count;
    }
    return counts;
}

std::string InfoJson(int version, const ElementLayout& layout) {
    const int listCount = layout.versionRow->listCount;
    std::string json = "{\"version\": " + std::to_string(version) +
                       ", \"list_count\": " + std::to_string(listCount) + ", \"lists\": [";
    for (int list = 1; list <= listCount; ++list) {
        const ListEntry& entry = layout.ListInfo[list];
        // A comma goes before every entry but the first, which keeps the array valid JSON.
        if (list > 1) json += ", ";
        json += "{\"list\": " + std::to_string(list) +
                ", \"start\": " + std::to_string(entry.listStart) +
                ", \"count\": " + std::to_string(entry.recordCount) +
                ", \"size\": " + std::to_string(entry.recordSize) + "}";
    }
    const RecordCounts records = CountRecords(layout);
    json += "], \"records\": " + std::to_string(records.all) +
            ", \"item_records\": " + std::to_string(records.inItemLists) + "}\n";
    return json;
}

std::string InfoTable(int version, const ElementLayout& layout) {
    const int listCount = layout.versionRow->listCount;
    const RecordCounts records = CountRecords(layout);
    std::string table = "Version " + std::to_string(version) + ", " + std::to_string(listCount) +
                        " lists, " + std::to_string(records.all) + " records to extract, " +
                        std::to_string(records.inItemLists) + " of them in item lists\n";
    // A row of these widths needs 5+1+12+1+8+1+6 characters plus the newline, 35 in all; wider
    // numbers grow their fields, and snprintf truncates at 80 rather than overrunning.
    char line[80];
    std::snprintf(line, sizeof line, "%5s %12s %8s %6s\n", "list", "start", "count", "size");
    table += line;
    for (int list = 1; list <= listCount; ++list) {
        const ListEntry& entry = layout.ListInfo[list];
        std::snprintf(line, sizeof line, "%5d %12lld %8d %6d\n", list,
                      static_cast<long long>(entry.listStart), entry.recordCount, entry.recordSize);
        table += line;
    }
    return table;
}

}  // namespace

int RunInfo(const CommandLine& command, std::ostream& out, std::ostream& err) {
    ReadOnlyFile file(PathFromArgument(command.file).path);
    MessageLines messages;
    ElementLayout layout;
    int version = 0;
    // On refusal only the messages go out, each prefixed by MessagePrefix of the typed FILE, and
    // nothing is written to `out`.
    if (!SelectVersionLayout(file, version, layout, messages)) {
        messages.PrintTo(err, MessagePrefix(command.file));
        return kExitFailure;
    }
    out << (command.json ? InfoJson(version, layout) : InfoTable(version, layout));
    return kExitSuccess;
}

}  // namespace bramtolix
