/*
 * Drives the command-line tool through the fixture's Run, which takes an argument list and returns
 * the exit status with the text written to standard output and standard error. It checks both
 * streams, either exactly or by a part. The statuses checked are 0 for success or help, 1 for an
 * input that was refused or could not be read, and 2 for wrong usage. Element files are made by
 * ElementFileBuilder in the fixture's folder, named through PathOf, and expected offsets come from
 * the builder's ListStarts. The POSIX-only tests make FIFOs, link loops and unreadable files to
 * check the reasons given for inputs that cannot be read.
 */
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CliFixture.h"
#include "ColumnRoute.h"
#include "ElementFileBuilder.h"

namespace bramtolix::test {
namespace {

using namespace elementfile;

// Each case gives the arguments, the status and a part of each stream. The loop also requires the
// usage line on standard error for every status 2, so a case whose errPart names a specific fault
// still checks that the usage is printed with it.
TEST_F(CliTest, ArgumentsDecideTheStatusAndTheStream) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outPart;  // "" for nothing on standard output
        std::string errPart;  // "" for nothing on standard error
    };
    const std::string usage = "usage: bramtolix-cli";
    // --version followed by a file is wrong usage, but --version alone prints the version and the
    // column route. --quiet and -q are not taken by info, so "export --quiet" is left with no
    // FILE, while "info -q" is an unknown option.
    const Case cases[] = {
        {{}, 2, "", usage},
        {{"frob", "f"}, 2, "", "unknown command \"frob\""},
        {{"info"}, 2, "", "info needs a FILE"},
        {{"dump", "a", "b"}, 2, "", "dump takes one FILE"},
        {{"info", "--bogus", "f"}, 2, "", "unknown option \"--bogus\" for info"},
        {{"dump", "--json", "f"}, 2, "", "unknown option \"--json\" for dump"},
        {{"info", "-o", "x", "f"}, 2, "", "unknown option \"-o\" for info"},
        {{"export"}, 2, "", "export needs a FILE"},
        {{"export", "f", "-o"}, 2, "", "-o needs a file name"},
        {{"export", "f", "-o", ""}, 2, "", "-o needs a file name, not an empty one"},
        {{"export", "f", "-o", "a", "-o", "b"}, 2, "", "-o is given twice"},
        {{"export", ""}, 2, "", "export needs a FILE, not an empty name"},
        {{"info", ""}, 2, "", "info needs a FILE, not an empty name"},
        {{"export", "--quiet"}, 2, "", "export needs a FILE"},
        {{"info", "-q", "f"}, 2, "", "unknown option \"-q\" for info"},
        {{"--version", "f"}, 2, "", usage},
        {{"--help"}, 0, "export FILE [-o OUT]", ""},
        {{"dump", "f", "-h"}, 0, "dump FILE", ""},
        {{"--version"}, 0, "bramtolix-cli 1.9.0\nroute: " + ColumnRouteDescription() + "\n", ""},
    };
    for (const Case& c : cases) {
        // Puts the failing case's arguments into the test's output, so a failure names its case.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, c.status);
        // A part may be much shorter than the stream, so find only demands that it appears
        // somewhere; an empty part instead demands that the stream stays completely empty.
        if (c.outPart.empty()) {
            EXPECT_EQ(result.out, "");
        } else {
            EXPECT_NE(result.out.find(c.outPart), std::string::npos) << result.out;
        }
        if (c.errPart.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
        }
        // This holds even where errPart names a specific fault, so every usage error shows the
        // usage as well.
        if (c.status == 2) {
            EXPECT_NE(result.err.find(usage), std::string::npos);
        }
    }
}

// Started from Explorer, in a console that closes when the tool ends: the
// help stays on screen until a key is pressed.
TEST_F(CliTest, InAConsoleOfItsOwnTheHelpWaitsForAKey) {
    std::ostringstream out;
    std::string shownWhenWaiting;
    // The callback copies what was printed at the moment it runs. The test treats that copy as the
    // text that stays on screen while the key is awaited, so the help must be in it and the prompt
    // must be its very last text.
    const int status = RunInOwnConsole(out, [&] { shownWhenWaiting = out.str(); });
    EXPECT_EQ(status, 0);
    EXPECT_NE(shownWhenWaiting.find("export FILE [-o OUT]"), std::string::npos);
    EXPECT_TRUE(shownWhenWaiting.ends_with("Press any key to close this window."))
        << shownWhenWaiting;
}

TEST_F(CliTest, InfoJsonGivesEveryListsStartCountAndSize) {
    ElementFileBuilder builder(7);
    // Version 7, with two records in list 1, one in list 4 and one talk entry. The JSON then
    // counts 3 records, and 1 item record, which is the one in list 4.
    builder.AddRecords(1, 2).AddRecords(4, 1);
    builder.AddTalkEntry({{{u"Hello", 2}}});
    builder.WriteTo(PathOf("e.data"));
    const auto starts = builder.ListStarts();

    const CliResult result = Run({"info", "--json", PathOf("e.data")});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // rfind(prefix, 0) == 0 tests that the output starts with the prefix. Version 7 has 119 lists,
    // and list 1 starts at byte 4, its two records taking 84 bytes.
    EXPECT_EQ(result.out.rfind("{\"version\": 7, \"list_count\": 119, \"lists\": [{\"list\": 1, "
                               "\"start\": 4, \"count\": 2, \"size\": 84}, {\"list\": 2, ",
                               0),
              0u)
        << result.out;
    // Builds one list's object exactly, key order included, with the start the builder reports, so
    // the expectations follow the builder's layout instead of fixing where list 4 or later lists
    // begin.
    const auto entry = [&](int list, int count, int size) {
        return "{\"list\": " + std::to_string(list) +
               ", \"start\": " + std::to_string(starts.at(list)) +
               ", \"count\": " + std::to_string(count) + ", \"size\": " + std::to_string(size) +
               "}";
    };
    EXPECT_NE(result.out.find(entry(4, 1, 1404)), std::string::npos);
    // List 60 has no records yet a size of 476, so a list with no records can still have a size.
    // The ", " between the two objects checks that list 60 follows list 59 directly.
    EXPECT_NE(result.out.find(entry(59, 0, 0) + ", " + entry(60, 0, 476)), std::string::npos);
    // The last list closes the array, and the totals follow it: the 3 records are the 2 of list 1
    // and the 1 of list 4.
    EXPECT_NE(result.out.find(entry(119, 0, 368) + "], \"records\": 3, \"item_records\": 1}\n"),
              std::string::npos);
}

TEST_F(CliTest, InfoCountsOnlyTheRecordsThatALoadExtracts) {
    ElementFileBuilder builder(156);
    // Version 156 has 231 lists. Of the 11 records added, 6 are extracted: 2 in list 1, 3 in list
    // 4 and 1 in list 231, while the 5 of list 204 are not. The 4 in item lists are those of lists
    // 4 and 231.
    builder.AddRecords(1, 2).AddRecords(4, 3).AddRecords(204, 5).AddRecords(231, 1);
    builder.WriteTo(PathOf("e.data"));

    const CliResult table = Run({"info", PathOf("e.data")});

    EXPECT_EQ(table.status, 0);
    // Only the first line of the table is compared.
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')),
              "Version 156, 231 lists, 6 records to extract, 4 of them in item lists");
}

// Records are added out of list order, and dump prints them by list and, within a list, by place,
// so list 1 comes first and list 39 last. The two records of list 204 and the talk entry give no
// line.
TEST_F(CliTest, DumpWritesOneJsonLineARecordInLoadOrder) {
    ElementFileBuilder builder(156);
    // In list 39 the name is at byte 8 and show_level at byte 548; the int32 -5 comes out signed.
    builder.AddRecord(39, builder.Record(39, 7).Utf16At(8, u"Elixir").Int32At(548, -5));
    builder.AddRecord(4, builder.Record(4, 4294967295u)
                             .Utf16At(12, u"Q\"\\\n\xD800\u042F")
                             .BytesAt(464, "Icons\\\xD6\xD0.dds"));
    // A name that fills its 32 units, with more text right after the field.
    builder.AddRecord(
        4,
        builder.Record(4, 5).Utf16At(12, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").Utf16At(76, u"XX"));
    builder.AddRecord(1, builder.Record(1, 1).Utf16At(4, u"Plain"));
    builder.AddRecords(204, 2);
    builder.AddTalkEntry({{{u"Hello", 1}}});
    builder.WriteTo(PathOf("e.data"));
    const auto starts = builder.ListStarts();
    // A list's first record lies 4 bytes past the list's start; the second record of list 4 lies a
    // further 1556 bytes on.
    const auto first = [&](int list) { return std::to_string(starts.at(list) + 4); };

    const CliResult result = Run({"dump", PathOf("e.data")});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\"list\": 1, \"numinlist\": 0, \"offset\": " + first(1) +
                  ", \"id\": 1, \"show_level\": 0, \"name\": \"Plain\", \"icon\": \"\"}\n"
                  "{\"list\": 4, \"numinlist\": 0, \"offset\": " +
                  first(4) +
                  ", \"id\": 4294967295, \"show_level\": 0, "
                  "\"name\": \"Q\\\"\\\\\\n\\ud800\xD0\xAF\", "
                  "\"icon\": \"49636f6e735cd6d02e646473\"}\n"
                  "{\"list\": 4, \"numinlist\": 1, \"offset\": " +
                  std::to_string(starts.at(4) + 4 + 1556) +
                  ", \"id\": 5, \"show_level\": 0, "
                  "\"name\": \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\", \"icon\": \"\"}\n"
                  "{\"list\": 39, \"numinlist\": 0, \"offset\": " +
                  first(39) +
                  ", \"id\": 7, \"show_level\": -5, \"name\": \"Elixir\", \"icon\": \"\"}\n");
}

TEST_F(CliTest, ARefusedFileGivesTheReadersMessageAndNoOutput) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string err;
    };
    // A count of 60000 in list 5 is out of range, and the build cut to 500 bytes ends inside list
    // 3's records.
    const Case cases[] = {
        {"unsupported version", WithVersionByte(8), "Unknown version of the file: 8\n"},
        {"count out of range", ElementFileBuilder(156).SetCountField(5, 60000).Build(),
         "Error in file, list 5 ;)\n"},
        {"cut short", ElementFileBuilder(156).AddRecords(3, 2).Build().substr(0, 500),
         "The file ends too early, list 3\n"},
        {"empty file", "", "The file is empty\n"},
    };
    // Each broken file is written over the same path, once for info and once for dump. Both
    // commands must give the reader's message through AboutFile, status 1 and nothing on standard
    // output.
    for (const char* command : {"info", "dump"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            WriteFileBytes(PathOf("e.data"), c.bytes);
            const CliResult result = Run({command, PathOf("e.data")});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, AboutFile(PathOf("e.data"), c.err));
        }
    }
}

#ifndef _WIN32
// Every command opens its input through one check, which never waits and
// gives the system's true reason; only the export keeps its own words for a
// file that is not there.
TEST_F(CliTest, AnInputThatCannotBeReadIsReportedWithTheTrueReasonAtOnce) {
    struct Case {
        const char* name;
        std::string file;
        std::string reason;       // after "Cannot read "FILE": " in info and dump
        bool exportSaysNotFound;  // the export says "FILE не найден" instead
    };
    // Opening a FIFO for reading blocks until a writer comes. None ever does here, so a command
    // that opened it before checking what it is would hang the test.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // Two links that point at each other make the system give ELOOP. The dangling link gives
    // ENOENT, as a missing file does.
    std::filesystem::create_symlink("loop-b", PathOf("loop-a"));
    std::filesystem::create_symlink("loop-a", PathOf("loop-b"));
    std::filesystem::create_symlink("nowhere", PathOf("dangling"));
    // The fifo/e.data case goes through a FIFO as if it were a folder, which gives ENOTDIR. The
    // 300-character name is a single component of the path.
    const Case cases[] = {
        {"missing", PathOf("missing.data"), std::strerror(ENOENT), true},
        {"a link to nothing", PathOf("dangling"), std::strerror(ENOENT), true},
        {"a folder", dir_.Path().string(), "not a regular file (a folder)", true},
        {"a FIFO, without waiting for a writer", PathOf("fifo"), "not a regular file (a FIFO)",
         false},
        {"a device", "/dev/null", "not a regular file (a character device)", false},
        {"a loop of links", PathOf("loop-a"), std::strerror(ELOOP), false},
        {"a name too long", PathOf(std::string(300, 'n')), std::strerror(ENAMETOOLONG), false},
        {"a file where a folder should be", PathOf("fifo/e.data"), std::strerror(ENOTDIR), false},
    };
    for (const Case& c : cases) {
        for (const char* command : {"info", "dump", "export"}) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            std::vector<std::string> args{command, c.file};
            // Export is given -o so that the test can also show that no catalogue is made when the
            // input is refused.
            if (std::string(command) == "export")
                args.insert(args.end(), {"-o", PathOf("items.txt")});
            const CliResult result = Run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            // Only a missing file, a dangling link and a folder get export's own words; every
            // other case reads the same in all three commands.
            const bool notFound = c.exportSaysNotFound && std::string(command) == "export";
            EXPECT_EQ(result.err, AboutFile(c.file, notFound ? c.file + " не найден\n"
                                                             : "Cannot read \"" + c.file +
                                                                   "\": " + c.reason + "\n"));
            EXPECT_FALSE(std::filesystem::exists(PathOf("items.txt")));
        }
    }
}

TEST_F(CliTest, AFileThisUserMayNotReadIsReportedAsSuch) {
    ElementFileBuilder(156).WriteTo(PathOf("e.data"));
    std::filesystem::permissions(PathOf("e.data"), std::filesystem::perms::none);
    // AboutFile gets the reason without its newline, so the checks below add one at the end.
    const std::string expected = AboutFile(
        PathOf("e.data"), "Cannot read \"" + PathOf("e.data") + "\": " + std::strerror(EACCES));
    for (const char* command : {"info", "dump", "export"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{command, PathOf("e.data")};
        if (std::string(command) == "export") args.insert(args.end(), {"-o", PathOf("items.txt")});
        // With no permissions a normal user cannot open the file, but root reads it anyway. Under
        // root the run therefore happens in a child under another user, which sends back the
        // status and standard error.
        if (RunningAsRoot()) {
            const ChildAnswer answer = RunAsOtherUser([&] {
                const CliResult result = Run(args);
                return ChildAnswer{result.status, result.err};
            });
            EXPECT_EQ(answer.status, 1);
            EXPECT_EQ(answer.text, expected + "\n");
        } else {
            const CliResult result = Run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, expected + "\n");
        }
    }
}

#endif

// "--" ends the options, so "-x.data" is taken as a FILE. It then fails as a missing file with
// status 1, not as an unknown option with status 2.
TEST_F(CliTest, DoubleDashLetsAFileNameStartWithADash) {
    const CliResult result = Run({"info", "--", "-x.data"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              AboutFile("-x.data", "Cannot read \"-x.data\": No such file or directory\n"));
}

}  // namespace
}  // namespace bramtolix::test
