// lower-case-table-gen: writes the table behind SimpleLowerCase
// (src/localisation/LowerCaseTable.inc) from ICU's simple lower-case mapping,
// u_tolower, so that the system itself needs no ICU to lower-case.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lower-case-table-gen [-o OUT]\n"
    "  writes the lower-case table (src/localisation/LowerCaseTable.inc) from this\n"
    "  machine's ICU to OUT, or to standard output without -o\n";

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Every `step`-th code point from `first` to `last` maps to itself + `delta`.
struct Run {
    char32_t first;
    char32_t last;
    int32_t delta;
    int step;
};

int32_t DeltaOf(char32_t codePoint) {
    if (codePoint > kLastCodePoint) return 0;
    const auto character = static_cast<UChar32>(codePoint);
    return u_tolower(character) - character;
}

// The longest run from `first`: code points in a row with one delta (A to Z),
// or every other one with one delta and unchanged ones between them (the
// alternating upper- and lower-case pairs), or `first` alone.
Run RunFrom(char32_t first) {
    Run run{first, first, DeltaOf(first), 1};
    if (DeltaOf(first + 1) == run.delta) {
        while (DeltaOf(run.last + 1) == run.delta) ++run.last;
    } else if (DeltaOf(first + 1) == 0 && DeltaOf(first + 2) == run.delta) {
        run.step = 2;
        while (DeltaOf(run.last + 1) == 0 && DeltaOf(run.last + 2) == run.delta) run.last += 2;
    }
    return run;
}

std::vector<Run> CollectRuns() {
    std::vector<Run> runs;
    for (char32_t codePoint = 0; codePoint <= kLastCodePoint; ++codePoint) {
        if (DeltaOf(codePoint) == 0) continue;
        runs.push_back(RunFrom(codePoint));
        codePoint = runs.back().last;
    }
    return runs;
}

std::string VersionText(const UVersionInfo version) {
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return text;
}

// "Latin Extended-A": the Unicode block that holds `codePoint`.
std::string BlockName(char32_t codePoint) {
    const int32_t block = u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_BLOCK);
    std::string name = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string Hex(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The file as clang-format would leave it: one row a line, each block of
// rows under the name of the Unicode block of its first code point.
std::string TableFile(const std::vector<Run>& runs) {
    UVersionInfo icuVersion;
    UVersionInfo unicodeVersion;
    u_getVersion(icuVersion);
    u_getUnicodeVersion(unicodeVersion);
    std::string file =
        "// Written by tools/lower-case-table-gen from ICU " + VersionText(icuVersion) +
        " (Unicode " + VersionText(unicodeVersion) +
        "): the simple lower-case\n"
        "// mapping of u_tolower. Do not edit by hand; `make lower-case-table` writes it anew.\n"
        "//\n"
        "// A row {first, last, delta, step}: every step-th code point from first to last maps\n"
        "// to itself + delta; every other code point maps to itself. " +
        std::to_string(runs.size()) +
        " rows, sorted and\n"
        "// not overlapping, for a binary search.\n" +
        "constexpr LowerCaseRun kLowerCaseRuns[] = {\n";
    std::string block;
    for (const Run& run : runs) {
        if (std::string name = BlockName(run.first); name != block) {
            block = name;
            file += "    // " + block + "\n";
        }
        file += "    {" + Hex(run.first) + ", " + Hex(run.last) + ", " + std::to_string(run.delta) +
                ", " + std::to_string(run.step) + "},\n";
    }
    return file + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (!arguments.empty() && (arguments.size() != 2 || arguments[0] != "-o")) {
        std::cerr << "lower-case-table-gen: unknown arguments\n" << kUsage;
        return 2;
    }
    const std::string file = TableFile(CollectRuns());
    if (arguments.empty()) {
        std::cout << file;
        return std::cout.flush() ? 0 : 1;
    }
    const std::string path(arguments[1]);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(file.data(), static_cast<std::streamsize>(file.size())).flush()) {
        std::cerr << "lower-case-table-gen: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
