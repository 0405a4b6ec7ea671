#include <algorithm>
#include <filesystem>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "CliFixture.h"
#include "ElementFileBuilder.h"

namespace bramtolix::test {
namespace {

namespace fs = std::filesystem;
using namespace elementfile;

const std::string kEarlierCatalogue = "1|Old||4\r\n";

// Standard output whose every write runs out of memory.
class OutOfMemoryOnWrite : public std::streambuf {
  protected:
    int_type overflow(int_type) override { throw std::bad_alloc(); }
    std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
};

// Works in another folder for a while.
class CurrentFolder {
  public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    fs::path previous_;
};

class ExportCommandTest : public CliTest {
  protected:
    // Item 5 in lists 4 and 7 (the second copy is a duplicate) and a record
    // of list 1, which is no item list.
    std::string WriteItems(const std::string& name = "e.data") {
        ElementFileBuilder builder(156);
        builder.AddRecord(4, builder.Record(4, 5).Utf16At(12, u"Sword").BytesAt(464, "I\\A.DDS"));
        builder.AddRecord(7, builder.Record(7, 5).Utf16At(12, u"Copy"));
        builder.AddRecord(1, builder.Record(1, 6).Utf16At(4, u"Plain"));
        builder.WriteTo(Utf8Path(PathOf(name)));
        return PathOf(name);
    }
};

TEST_F(ExportCommandTest, WritesTheCatalogueAndPrintsTheSummary) {
    const std::string file = WriteItems();
    WriteFileBytes(PathOf("items.txt"), kEarlierCatalogue);

    const CliResult result = Run({"export", file, "-o", PathOf("items.txt")});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Файл сохранен в папке " + FolderWithSeparator(dir_.Path()) +
                              "\r\nПропущено дабл ID: 1\r\n5 - Copy (7 list)\n");
    EXPECT_EQ(ReadFileBytes(PathOf("items.txt")), "5|Sword|a.dds|4\r\n");
    EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"e.data", "items.txt"}));
}

TEST_F(ExportCommandTest, ARelativeOutputLiesInTheCurrentFolder) {
    struct Case {
        std::vector<std::string> options;
        std::string written;  // relative to the current folder
    };
    const Case cases[] = {
        {{}, "items_ext.txt"},
        {{"-o", "out.txt"}, "out.txt"},
        {{"-o", "sub/out.txt"}, "sub/out.txt"},
    };
    WriteItems();
    fs::create_directory(PathOf("sub"));
    const CurrentFolder inDir(dir_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::vector<std::string> args{"export", "e.data"};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const CliResult result = Run(args);

        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFileBytes(PathOf(c.written)), "5|Sword|a.dds|4\r\n");
        const std::string folder =
            FolderWithSeparator((dir_.Path() / Utf8Path(c.written)).parent_path().make_preferred());
        EXPECT_EQ(result.out.rfind("Файл сохранен в папке " + folder + "\r\n", 0), 0u)
            << result.out;
    }
}

// check reads as the export does and writes nothing; -o - prints the whole
// catalogue the export would write, or nothing of it. Either refuses a file
// with the export's own message.
TEST_F(ExportCommandTest, CheckAndStandardOutputReadAsTheExportDoes) {
    const std::string file = WriteItems();
    ASSERT_EQ(Run({"export", file, "-o", PathOf("items.txt")}).status, 0);
    const std::string catalogue = ReadFileBytes(PathOf("items.txt"));
    fs::remove(PathOf("items.txt"));
    const std::string skipped = "Пропущено дабл ID: 1\r\n5 - Copy (7 list)\n";

    const CliResult checked = Run({"check", file});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, AboutFile(file, "items: 1\n") + skipped);
    EXPECT_EQ(checked.err, "");

    const CliResult printed = Run({"export", file, "-o", "-"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, catalogue);
    EXPECT_EQ(printed.err, skipped);
    const CliResult quiet = Run({"export", "-q", file, "-o", "-"});
    EXPECT_EQ(quiet.out, catalogue);
    EXPECT_EQ(quiet.err, "");

    WriteFileBytes(PathOf("cut.data"),
                   ElementFileBuilder(156).AddRecords(4, 2).Build().substr(0, 1000));
    for (const std::string& refused : {PathOf("cut.data"), PathOf("missing.data")}) {
        SCOPED_TRACE(refused);
        const CliResult exported = Run({"export", refused, "-o", PathOf("items.txt")});
        for (const CliResult& run :
             {Run({"check", refused}), Run({"export", refused, "-o", "-"})}) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, exported.err);
        }
    }
    EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"cut.data", "e.data"}));
}

TEST_F(ExportCommandTest, ARefusedFileLeavesAnEarlierCatalogueUntouched) {
    struct Case {
        const char* name;
        std::string file;  // as typed
        std::string err;
    };
    WriteFileBytes(PathOf("v8.data"), WithVersionByte(8));
    WriteFileBytes(PathOf("bad-count.data"), ElementFileBuilder(156).SetCountField(7, -1).Build());
    WriteFileBytes(PathOf("cut.data"),
                   ElementFileBuilder(156).AddRecords(4, 2).Build().substr(0, 1000));
    fs::create_directory(PathOf("folder.data"));
    const Case cases[] = {
        {"unsupported version", PathOf("v8.data"), "Unknown version of the file: 8\n"},
        {"count out of range", PathOf("bad-count.data"), "Error in file, list 7 ;)\n"},
        {"cut short", PathOf("cut.data"), "The file ends too early, list 4\n"},
        {"missing", PathOf("missing.data"), PathOf("missing.data") + " не найден\n"},
        {"a folder", PathOf("folder.data"), PathOf("folder.data") + " не найден\n"},
    };
    WriteFileBytes(PathOf("items.txt"), kEarlierCatalogue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = Run({"export", c.file, "-o", PathOf("items.txt")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, AboutFile(c.file, c.err));
        EXPECT_EQ(ReadFileBytes(PathOf("items.txt")), kEarlierCatalogue);
    }
}

#ifndef _WIN32
TEST_F(ExportCommandTest, AFailedWriteKeepsWhatWasThereAndSaysWhy) {
    const std::string file = WriteItems();
    fs::create_directories(PathOf("taken"));
    WriteFileBytes(PathOf("taken/keep.txt"), kEarlierCatalogue);
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
    struct Case {
        std::string output;
        std::string errPart;  // the output's name and the reason
    };
    const Case cases[] = {
        {PathOf("taken"), "Cannot write \"" + PathOf("taken") + "\": not a regular file"},
        {PathOf("pipe"), "Cannot write \"" + PathOf("pipe") + "\": not a regular file"},
        {PathOf("missing/items.txt"),
         "\"" + PathOf("missing/items.txt") + "\": No such file or directory"},
        {PathOf("e.data/items.txt"), "\"" + PathOf("e.data/items.txt") + "\": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const CliResult result = Run({"export", file, "-o", c.output});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
        EXPECT_EQ(FolderEntries(dir_.Path()),
                  (std::vector<std::string>{"e.data", "pipe", "taken"}));
        EXPECT_EQ(fs::status(PathOf("pipe")).type(), fs::file_type::fifo);
        EXPECT_EQ(FolderEntries(PathOf("taken")), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(ReadFileBytes(PathOf("taken/keep.txt")), kEarlierCatalogue);
    }
}

// A path is handed to the system as the bytes given: a file name that is no
// UTF-8 works as any other, and messages show it with the bad bytes replaced.
TEST_F(ExportCommandTest, AFileNameThatIsNotUtf8Works) {
    const std::string name = PathOf("e\xFF\xFE.data");
    std::filesystem::copy_file(WriteItems(), name);
    const std::string output = PathOf("out\xFF.txt");

    const CliResult written = Run({"export", name, "-o", output});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadFileBytes(output), "5|Sword|a.dds|4\r\n");

    std::filesystem::remove(name);
    const CliResult missing = Run({"export", name, "-o", output});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, AboutFile(PathOf("e\uFFFD\uFFFD.data"),
                                     PathOf("e\uFFFD\uFFFD.data") + " не найден\n"));
}

#endif

// File names in any script work on every system: the command line hands them
// to the system as given, and the summary and messages show them so.
TEST_F(ExportCommandTest, NamesInAnyScriptWork) {
    const std::string file = WriteItems("элементы 中文 ü.data");
    fs::create_directory(Utf8Path(PathOf("папка 目录")));
    const std::string output = PathOf("папка 目录/каталог.txt");

    const CliResult written = Run({"export", file, "-o", output});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadFileBytes(Utf8Path(output)), "5|Sword|a.dds|4\r\n");
    EXPECT_EQ(written.out.rfind("Файл сохранен в папке " +
                                    FolderWithSeparator(Utf8Path(PathOf("папка 目录"))) + "\r\n",
                                0),
              0u)
        << written.out;
    EXPECT_EQ(FolderEntries(Utf8Path(PathOf("папка 目录"))),
              std::vector<std::string>{"каталог.txt"});

    fs::remove(Utf8Path(file));
    const CliResult missing = Run({"export", file, "-o", output});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, AboutFile(file, file + " не найден\n"));
}

// Exit status 1 means that nothing was replaced; a catalogue that was written
// but whose summary could not be printed (standard output closed or full)
// has a status of its own.
// Memory that runs out after the catalogue was written is such a failure
// too, not a refusal.
TEST_F(ExportCommandTest, ASummaryThatCannotBePrintedHasAStatusOfItsOwn) {
    const std::string file = WriteItems();
    std::ostream closed(nullptr);
    OutOfMemoryOnWrite outOfMemory;
    std::ostream failingAlloc(&outOfMemory);
    failingAlloc.exceptions(std::ios::badbit);
    const struct {
        const char* what;
        std::ostream& out;
        std::string reason;
    } cases[] = {{"closed", closed, ""}, {"out of memory", failingAlloc, " (out of memory)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(PathOf("items.txt"), kEarlierCatalogue);
        std::ostringstream err;

        const std::vector<std::string> args{"export", file, "-o", PathOf("items.txt")};
        const int status = RunCli(args, c.out, err);

        EXPECT_EQ(status, 3);
        EXPECT_EQ(err.str(),
                  AboutFile(PathOf("items.txt"),
                            "The catalogue was written to \"" + PathOf("items.txt") +
                                "\", but its summary could not be printed" + c.reason + "\n"));
        EXPECT_EQ(ReadFileBytes(PathOf("items.txt")), "5|Sword|a.dds|4\r\n");
    }
}

#ifndef _WIN32
// A reader that has gone (`| true`, a `| head` that has read enough) makes
// the summary unprintable after the catalogue was written: the program says
// so with its own status, 3, as on Windows, instead of ending by SIGPIPE.
TEST_F(ExportCommandTest, AReaderThatHasGoneGivesTheStatusOfAnUnprintedSummary) {
    const std::string file = WriteItems();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const std::string err = PathOf("err.txt");
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);  // as a shell starts a pipeline
        dup2(ends[1], STDOUT_FILENO);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errFile, STDERR_FILENO);
        execl(BRAMTOLIX_CLI_PROGRAM, "bramtolix-cli", "export", file.c_str(), "-o",
              PathOf("items.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadFileBytes(PathOf("items.txt")), "5|Sword|a.dds|4\r\n");
    EXPECT_NE(ReadFileBytes(err).find("but its summary could not be printed"), std::string::npos)
        << ReadFileBytes(err);
}
#endif

// For cron: --quiet prints nothing when the catalogue was written, and the
// reason as always when it was not.
TEST_F(ExportCommandTest, QuietPrintsOnlyWhatWentWrong) {
    const std::string file = WriteItems();
    for (const char* quiet : {"-q", "--quiet"}) {
        SCOPED_TRACE(quiet);
        const CliResult written = Run({"export", quiet, file, "-o", PathOf("items.txt")});
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(written.err, "");
        EXPECT_EQ(ReadFileBytes(PathOf("items.txt")), "5|Sword|a.dds|4\r\n");

        const CliResult refused = Run({"export", PathOf("missing.data"), quiet});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  AboutFile(PathOf("missing.data"), PathOf("missing.data") + " не найден\n"));
    }
}

}  // namespace
}  // namespace bramtolix::test
