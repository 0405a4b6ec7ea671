/*
 * Checks the diff command, which reads an OLD and a NEW input and prints a summary line followed
 * by one line per change. Each input is an element file or the catalogue that export writes of it,
 * and the output is plain text or, with --json, one JSON object a line. The fixture writes element
 * files from Item lists and makes catalogues by running export, so every pairing of kinds can be
 * compared against one expected text. The statuses checked are 0, 4 when --exit-code is given and
 * there are differences, 1 for a refused input or output that cannot be written, and 2 for wrong
 * usage.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "CliFixture.h"
#include "ElementFileBuilder.h"
#include "FlatJson.h"

namespace bramtolix::test {
namespace {

namespace fs = std::filesystem;
using namespace elementfile;

constexpr int kName = 12;  // of lists 4 and 7
// WriteItems picks the icon offset by list: list 4 takes its own, and every other list takes list
// 7's. Items should therefore lie only in these two lists.
constexpr int kList4Icon = 464, kList7Icon = 236;

// One record to write: the list it goes in, its id, its UTF-16 name and the raw bytes of its icon.
struct Item {
    int list;
    uint32_t id;
    std::u16string name;
    std::string icon;
};

// Every kind of change from the old file to the new one: 1 renamed, 2 given
// another icon, 3 removed, 5 moved to list 7, 6 renamed to a name with a
// code repeated, 8 and 9 added, 8 with a code cut short and 9 with what JSON
// escapes. 4 stays as it was.
const std::vector<Item> kOldItems = {
    {4, 1, u"Sword", "I\\Sword.DDS"},      {4, 2, u"Shield", "b.dds"}, {4, 3, u"Old", ""},
    {4, 4, u"Same ^00ff00green", "s.dds"}, {4, 5, u"Axe", ""},         {4, 6, u"Bow", ""},
};
// Item 5 keeps its id and name but lies in list 7, so the diff reports only a list change for it;
// its empty icon is the same at either list's offset.
const std::vector<Item> kNewItems = {
    {4, 1, u"Long Sword", "I\\Sword.DDS"}, {4, 2, u"Shield", "c.dds"},
    {4, 4, u"Same ^00ff00green", "s.dds"}, {7, 5, u"Axe", ""},
    {4, 6, u"Bow^ff0000x^ff0000y", ""},    {4, 8, u"Gold^ab", ""},
    {4, 9, u"A\\B\t\"Меч\"", ""},
};

// The summary counts are added 2 (8 and 9), removed 1 (3), name 2 (1 and 6), icon 1 (2), list 1
// (5) and colour 2 (6 and 8). The change lines follow, grouped in that order of kinds. Names
// appear as the catalogue holds them, with ^ colour codes turned into font tags and quotes into
// &quot;. The plain text also escapes backslash and tab. Item 4, the same on both sides, gives no
// line.
const std::string kPlainDiff =
    "added 2, removed 1, name 2, icon 1, list 1, colour 2\n"
    "added 8 name \"Gold<font color=#ab></font>\" icon \"\" list 4\n"
    "added 9 name \"A\\\\B\\t&quot;Меч&quot;\" icon \"\" list 4\n"
    "removed 3 name \"Old\" icon \"\" list 4\n"
    "name 1 \"Sword\" -> \"Long Sword\"\n"
    "name 6 \"Bow\" -> \"Bow<font color=#ff0000>x<font color=#ff0000>y</font>\"\n"
    "icon 2 \"b.dds\" -> \"c.dds\"\n"
    "list 5 4 -> 7\n"
    "colour 6 \"Bow<font color=#ff0000>x<font color=#ff0000>y</font>\": a font tag left open\n"
    "colour 8 \"Gold<font color=#ab></font>\": the colour code \"^ab\" is cut short\n";

// Every test that compares a file with itself or with its own catalogue expects exactly this
// summary and nothing more.
const std::string kNoDiff = "added 0, removed 0, name 0, icon 0, list 0, colour 0\n";

class DiffCommandTest : public CliTest {
  protected:
    // Writes a version 156 file with one record per item, in the list and order given, with the
    // name at kName and the icon bytes at the list's offset. It returns the path as given to
    // PathOf, while the builder gets it through Utf8Path.
    std::string WriteItems(const std::string& name, const std::vector<Item>& items) {
        ElementFileBuilder builder(156);
        for (const Item& item : items) {
            const int icon = item.list == 4 ? kList4Icon : kList7Icon;
            builder.AddRecord(item.list, builder.Record(item.list, item.id)
                                             .Utf16At(kName, item.name)
                                             .BytesAt(icon, item.icon));
        }
        builder.WriteTo(Utf8Path(PathOf(name)));
        return PathOf(name);
    }

    // The catalogue that export writes of `elements`.
    std::string Exported(const std::string& elements, const std::string& name) {
        // -q keeps export's summary off standard output. If the export fails, its standard error
        // is shown in the test's output.
        const CliResult result = Run({"export", "-q", elements, "-o", PathOf(name)});
        EXPECT_EQ(result.status, 0) << result.err;
        return PathOf(name);
    }
};

// Each side may be an element file or its catalogue: the differences are the
// same, since both are compared as the cabinet sees them.
TEST_F(DiffCommandTest, ShowsEachKindOfChangeWhateverEachSideIs) {
    const std::string oldFile = WriteItems("old.data", kOldItems);
    const std::string newFile = WriteItems("new.data", kNewItems);
    const std::string oldCatalogue = Exported(oldFile, "old.txt");
    const std::string newCatalogue = Exported(newFile, "new.txt");
    const std::vector<std::vector<std::string>> pairs = {{oldFile, newFile},
                                                         {oldCatalogue, newFile},
                                                         {oldFile, newCatalogue},
                                                         {oldCatalogue, newCatalogue}};
    // Every pairing of element file and catalogue must print exactly kPlainDiff.
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0] + " " + pair[1]);
        const CliResult result = Run({"diff", pair[0], pair[1]});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, kPlainDiff);
    }
    // Swapped, the counts turn round: 3 is now added and 8 and 9 are removed. Colour is 0: no name
    // on the new side, which now holds the old items, is reported.
    const CliResult reversed = Run({"diff", newFile, oldFile});
    EXPECT_EQ(reversed.out.substr(0, reversed.out.find('\n')),
              "added 1, removed 2, name 2, icon 1, list 1, colour 0");
    // Nothing is written, not even a temporary file.
    EXPECT_EQ(FolderEntries(dir_.Path()),
              (std::vector<std::string>{"new.data", "new.txt", "old.data", "old.txt"}));
}

// A file against itself, or against its own catalogue, has no differences;
// --exit-code tells differences by a status of its own.
TEST_F(DiffCommandTest, ExitCodeTellsWhetherThereAreDifferences) {
    const std::string oldFile = WriteItems("old.data", kOldItems);
    const std::string newFile = WriteItems("new.data", kNewItems);
    const std::string oldCatalogue = Exported(oldFile, "old.txt");
    // An empty file is accepted as an input with no items. Empty against empty has no differences,
    // and empty against the old file adds all 6 items.
    WriteFileBytes(Utf8Path(PathOf("empty")), "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // --exit-code may come before or after the files. With it, differences give status 4 and none
    // give 0. With --json, the summary is one object with no spaces between keys and values.
    const Case cases[] = {
        {{"diff", oldFile, oldFile}, 0, kNoDiff},
        {{"diff", "--exit-code", oldFile, oldFile}, 0, kNoDiff},
        {{"diff", "--exit-code", oldCatalogue, oldFile}, 0, kNoDiff},
        {{"diff", "--exit-code", PathOf("empty"), PathOf("empty")}, 0, kNoDiff},
        {{"diff", "--exit-code", oldFile, newFile}, 4, kPlainDiff},
        {{"diff", oldFile, newFile, "--exit-code"}, 4, kPlainDiff},
        {{"diff", "--exit-code", "--json", oldFile, oldFile},
         0,
         "{\"kind\":\"summary\",\"added\":0,\"removed\":0,\"name\":0,\"icon\":0,\"list\":0,"
         "\"colour\":0}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, c.out);
    }
    const CliResult fromNothing = Run({"diff", PathOf("empty"), oldFile});
    EXPECT_EQ(fromNothing.out.substr(0, fromNothing.out.find('\n')),
              "added 6, removed 0, name 0, icon 0, list 0, colour 0");
}

// Every line is one JSON object, the summary first, and gives back the texts
// as the catalogue holds them.
TEST_F(DiffCommandTest, JsonLinesReadBackToTheChanges) {
    const std::string oldFile = WriteItems("old.data", kOldItems);
    const std::string newFile = WriteItems("new.data", kNewItems);
    const CliResult result = Run({"diff", "--json", oldFile, newFile});
    ASSERT_EQ(result.status, 0) << result.err;

    // FlatJsonValue keeps whether a value was a JSON string or a bare number, so an id written in
    // quotes would not compare equal.
    const auto text = [](const std::string& value) { return FlatJsonValue{true, value}; };
    const auto number = [](const std::string& digits) { return FlatJsonValue{false, digits}; };
    // The texts read back unescaped: the name of item 9 comes back with a real backslash and tab,
    // while &quot; stays, as the catalogue holds it.
    const std::vector<FlatJsonObject> expected = {
        {{"kind", text("summary")},
         {"added", number("2")},
         {"removed", number("1")},
         {"name", number("2")},
         {"icon", number("1")},
         {"list", number("1")},
         {"colour", number("2")}},
        {{"kind", text("added")},
         {"id", number("8")},
         {"name", text("Gold<font color=#ab></font>")},
         {"icon", text("")},
         {"list", number("4")}},
        {{"kind", text("added")},
         {"id", number("9")},
         {"name", text("A\\B\t&quot;Меч&quot;")},
         {"icon", text("")},
         {"list", number("4")}},
        {{"kind", text("removed")},
         {"id", number("3")},
         {"name", text("Old")},
         {"icon", text("")},
         {"list", number("4")}},
        {{"kind", text("name")},
         {"id", number("1")},
         {"old", text("Sword")},
         {"new", text("Long Sword")}},
        {{"kind", text("name")},
         {"id", number("6")},
         {"old", text("Bow")},
         {"new", text("Bow<font color=#ff0000>x<font color=#ff0000>y</font>")}},
        {{"kind", text("icon")},
         {"id", number("2")},
         {"old", text("b.dds")},
         {"new", text("c.dds")}},
        {{"kind", text("list")}, {"id", number("5")}, {"old", number("4")}, {"new", number("7")}},
        {{"kind", text("colour")},
         {"id", number("6")},
         {"name", text("Bow<font color=#ff0000>x<font color=#ff0000>y</font>")},
         {"fault", text("a font tag left open")}},
        {{"kind", text("colour")},
         {"id", number("8")},
         {"name", text("Gold<font color=#ab></font>")},
         {"fault", text("the colour code \"^ab\" is cut short")}},
    };
    std::istringstream lines(result.out);
    std::vector<FlatJsonObject> read;
    // Each line is parsed on its own, and a line that is not one flat JSON object stops the test
    // at once.
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        const std::optional<FlatJsonObject> object = FlatJsonReader::Read(line);
        ASSERT_TRUE(object.has_value());
        read.push_back(*object);
    }
    // Comparing the vectors checks the order of the lines as well as their content, summary first.
    EXPECT_EQ(read, expected);
}

// A refused file on either side gives its own message, naming it, status 1
// and no output, --exit-code or not.
TEST_F(DiffCommandTest, ARefusedFileOnEitherSideIsNamed) {
    const std::string good = WriteItems("good.data", kOldItems);
    // Cut to 1000 bytes, the file ends inside list 4's records.
    WriteFileBytes(Utf8Path(PathOf("cut.data")),
                   ElementFileBuilder(156).AddRecords(4, 2).Build().substr(0, 1000));
    WriteFileBytes(Utf8Path(PathOf("bad.txt")), "1|A|a.dds|4\r\n2|B|b.dds|x\r\n");
    // A text file that is no catalogue is refused with the element reader's version message.
    WriteFileBytes(Utf8Path(PathOf("notes.txt")), "Hello\r\n");
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {PathOf("cut.data"), "The file ends too early, list 4\n"},
        {PathOf("bad.txt"),
         "not a well-formed catalogue: line 2: no \"|\", list number and CR LF at its end\n"},
        {PathOf("notes.txt"), "Unknown version of the file: 72\n"},
        {PathOf("missing.data"), PathOf("missing.data") + " не найден\n"},
    };
    for (const Case& c : cases) {
        // Each refused file is tried as OLD and as NEW against a good file, with --exit-code
        // given; the status must still be 1, not 4.
        for (const bool refusedIsNew : {false, true}) {
            SCOPED_TRACE(c.file + (refusedIsNew ? " as NEW" : " as OLD"));
            const std::string& oldFile = refusedIsNew ? good : c.file;
            const std::string& newFile = refusedIsNew ? c.file : good;
            const CliResult result = Run({"diff", "--exit-code", oldFile, newFile});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            // Only the first line of standard error is compared, up to and including its newline.
            EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), AboutFile(c.file, c.err));
        }
    }
}

#ifndef _WIN32
// A FIFO is never waited on, on either side.
TEST_F(DiffCommandTest, AFifoOnEitherSideIsRefusedAtOnce) {
    const std::string good = WriteItems("good.data", kOldItems);
    // The pipe never gets a writer, so a diff that opened it for reading on either side would hang
    // here.
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
    for (const auto& args : {std::vector<std::string>{"diff", PathOf("pipe"), good},
                             std::vector<std::string>{"diff", good, PathOf("pipe")}}) {
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, AboutFile(PathOf("pipe"), "Cannot read \"" + PathOf("pipe") +
                                                            "\": not a regular file (a FIFO)\n"));
    }
}
#endif

TEST_F(DiffCommandTest, WrongUsageAndUnwritableOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string errPart;
    };
    // The message counts the files given: 0, 1 or 3. --exit-code belongs to diff, so export calls
    // it an unknown option.
    const Case cases[] = {
        {{"diff"}, "diff takes two files, OLD and NEW, not 0"},
        {{"diff", "a"}, "diff takes two files, OLD and NEW, not 1"},
        {{"diff", "a", "b", "c"}, "diff takes two files, OLD and NEW, not 3"},
        {{"diff", "a", ""}, "diff needs two files, not an empty name"},
        {{"diff", "-o", "x", "a", "b"}, "unknown option \"-o\" for diff"},
        {{"export", "--exit-code", "a"}, "unknown option \"--exit-code\" for export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    }

    // Differences that could not be printed are no success, nor a status 4.
    const std::string oldFile = WriteItems("old.data", kOldItems);
    const std::string newFile = WriteItems("new.data", kNewItems);
    // An ostream with no buffer fails every write, so the diff's lines cannot be printed. RunCli
    // runs the tool with these streams and returns its status, which must be 1 even though
    // differences were found.
    std::ostream closed(nullptr);
    std::ostringstream err;
    const std::vector<std::string> args{"diff", "--exit-code", oldFile, newFile};
    EXPECT_EQ(RunCli(args, closed, err), 1);
    EXPECT_EQ(err.str(), "bramtolix-cli: cannot write the output\n");
}

}  // namespace
}  // namespace bramtolix::test
