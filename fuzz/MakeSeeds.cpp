// Writes the seeds of the element-file fuzz targets: small valid files of
// every version, built byte by byte with the project's builder. The seeds are
// committed under fuzz/corpus/; this rewrites them when the builder changes.
#include <filesystem>
#include <iostream>
#include <string>

#include "ElementFileBuilder.h"
#include "VersionTable.h"

using namespace bramtolix;
using namespace bramtolix::elementfile;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-fuzz-seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const VersionLayout& row : VersionTable()) {
        ElementFileBuilder file(row.version);
        file.AddRecord(4, file.Record(4, 1).Utf16At(12, u"^ff0000Sword").BytesAt(464, "a\\b.dds"));
        file.AddRecord(23, file.Record(23, 2).Utf16At(4, u"Box"));
        file.AddRecords(26, 1);
        file.AddRecord(39, file.Record(39, 3).Int32At(548, 7));
        if (row.version > 7) file.SetBlock(20, "xy").SetBlock(100, "z");
        file.AddTalkEntry({{{u"hi", 1}, {u"", 0}}});
        file.WriteTo(folder / ("v" + std::to_string(row.version) + ".data"));
    }
    return 0;
}
