#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "ChildProcess.h"
#include "ElementFileBuilder.h"
#include "ExportFixture.h"
#include "ItemNamesExport.h"
#include "RecordingMessages.h"

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

namespace fs = std::filesystem;

// Where version 156 keeps the name of the other lists used here.
constexpr int kList39Name = 8;
constexpr int kList1Name = 4;

// The window's export and the command line's, which streams the records
// straight into the catalogue, must behave alike in every case.
enum class Entry { Window, CommandLine };

class GenerateItemNamesTest : public ::testing::TestWithParam<Entry> {
  protected:
    GenerateItemNamesTest() { fs::create_directory(OutputFolder()); }

    fs::path OutputFolder() const { return dir_ / "tool"; }
    fs::path Catalogue() const { return OutputFolder() / kCatalogueFileName; }

    std::u16string Write(const ElementFileBuilder& file,
                         const std::string& name = "elements.data") {
        file.WriteTo(dir_.Path() / Utf8Path(name));
        return FromUtf8(Utf8Text(dir_.Path() / Utf8Path(name)));
    }

    // The command line shows the summary the export answers, as the window does.
    bool Generate(const std::u16string& path) {
        if (GetParam() == Entry::Window)
            return ExportItemNames(path, Catalogue(), items_, messages_);
        const std::optional<ExportSummary> summary =
            StreamItemNames(TypedElementPath(path), Catalogue(), messages_);
        if (summary) messages_.ShowMessage(SummaryText(CatalogueFolderText(Catalogue()), *summary));
        return summary.has_value();
    }

    std::u16string Summary(int duplicates, const std::u16string& report = u"") const {
        return u"Файл сохранен в папке " + FolderText(OutputFolder()) + u"\r\nПропущено дабл ID: " +
               DecimalText(duplicates) + report;
    }

    // Four items, one of them twice, and records the export leaves out.
    static ElementFileBuilder FileWithDuplicates() {
        ElementFileBuilder file(kVersion);
        file.AddRecord(1, file.Record(1, 500).Utf16At(kList1Name, u"Not an item"));
        file.AddRecord(4, file.Record(4, 500)
                              .Utf16At(kList4Name, u"  Fine ^ff0000Red & Blue|X ")
                              .BytesAt(kList4Icon, "Surfaces\\Icons\\Sword.DDS"));
        file.AddRecord(4, file.Record(4, 4294967295u).Utf16At(kList4Name, u"Last"));
        file.AddRecord(7, file.Record(7, 500)
                              .Utf16At(kList7Name, u" Copy|^ff ")
                              .BytesAt(kList7Icon, "C:\xA7\xA5.DDS"));
        file.AddRecord(7, file.Record(7, 700)
                              .Utf16At(kList7Name, u"Щит")
                              .BytesAt(kList7Icon, "\xD6\xD0\xCE\xC4.dds"));
        file.AddRecord(39, file.Record(39, 4294967295u).Utf16At(kList39Name, u"Again"));
        return file;
    }

    TempDir dir_;
    TElemItems items_;
    RecordingMessages messages_;
};

TEST_P(GenerateItemNamesTest, WritesTheCatalogueAndShowsTheSummary) {
    EXPECT_TRUE(Generate(Write(FileWithDuplicates())));
    EXPECT_EQ(ReadFileBytes(Catalogue()),
              "500|Fine <font color=#ff0000>Red &amp; Blue!X</font>|sword.dds|4\r\n"
              "4294967295|Last||4\r\n"
              "700|Щит|中文.dds|7\r\n");
    EXPECT_EQ(messages_.texts, std::vector<std::u16string>{Summary(
                                   2, u"\r\n500 -  Copy|^ff  (7 list)\r\n-1 - Again (39 list)")});
    EXPECT_EQ(FolderEntries(OutputFolder()), std::vector<std::string>{kCatalogueFileName});
}

// The path typed in the window reaches the system as typed, in any script.
TEST_P(GenerateItemNamesTest, NamesInAnyScriptWork) {
    const std::u16string data = Write(FileWithDuplicates(), "элементы 中文 ü.data");
    EXPECT_TRUE(Generate(data));
    EXPECT_EQ(ReadFileBytes(Catalogue()).rfind("500|Fine", 0), 0u);

    fs::remove(dir_.Path() / Utf8Path("элементы 中文 ü.data"));
    messages_.texts.clear();
    EXPECT_FALSE(Generate(data));
    EXPECT_EQ(messages_.texts, std::vector<std::u16string>{data + u" не найден"});
}

TEST_P(GenerateItemNamesTest, SecondExportReplacesTheFirst) {
    ASSERT_TRUE(Generate(Write(FileWithDuplicates())));
    ElementFileBuilder second(kVersion);
    second.AddRecord(4, second.Record(4, 9).Utf16At(kList4Name, u"Only"));
    messages_.texts.clear();

    EXPECT_TRUE(Generate(Write(second, "second.data")));
    EXPECT_EQ(ReadFileBytes(Catalogue()), "9|Only||4\r\n");
    EXPECT_EQ(messages_.texts, std::vector<std::u16string>{Summary(0)});
}

TEST_P(GenerateItemNamesTest, FileWithoutItemsGivesAnEmptyCatalogue) {
    ElementFileBuilder file(kVersion);
    file.AddRecord(1, file.Record(1, 1).Utf16At(kList1Name, u"Not an item"));
    WriteFileBytes(Catalogue(), "earlier\r\n");

    EXPECT_TRUE(Generate(Write(file)));
    EXPECT_TRUE(fs::exists(Catalogue()));
    EXPECT_EQ(ReadFileBytes(Catalogue()), "");
    EXPECT_EQ(messages_.texts, std::vector<std::u16string>{Summary(0)});
}

// Nothing is written when the path is refused or the load fails: an earlier
// catalogue stays as it was.
TEST_P(GenerateItemNamesTest, RefusedPathsShowTheirMessageAndWriteNothing) {
    const std::u16string data = Write(FileWithDuplicates());
    const std::u16string folder = FromUtf8(dir_.Path().string());
    const struct {
        std::u16string typed;
        std::u16string message;
    } cases[] = {
        {u"", u"Сначала выберите файл"},
        {folder + u"/missing.data", folder + u"/missing.data не найден"},
        {u" " + data + u" ", u" " + data + u"  не найден"},
        {u"\"" + data + u"\"", u"\"" + data + u"\" не найден"},
        {folder, folder + u" не найден"},
        {data + u"\xD800", data + u"\xD800 не найден"},
    };
    WriteFileBytes(Catalogue(), "earlier\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.typed));
        messages_.texts.clear();
        EXPECT_FALSE(Generate(c.typed));
        EXPECT_EQ(messages_.texts, std::vector<std::u16string>{c.message});
        EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
    }
}

TEST_P(GenerateItemNamesTest, FailedLoadShowsOnlyTheReadersMessage) {
    ElementFileBuilder file = FileWithDuplicates();
    file.SetCountField(10, -1);
    WriteFileBytes(Catalogue(), "earlier\r\n");

    EXPECT_FALSE(Generate(Write(file)));
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0].find(u"Файл сохранен"), std::u16string::npos);
    EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
}

#ifndef _WIN32
// Root reads every file, so as root the export is tried by another user.
TEST_P(GenerateItemNamesTest, UnreadableFileShowsTheReadError) {
    const std::u16string data = Write(FileWithDuplicates());
    fs::permissions(dir_ / "elements.data", fs::perms::none);
    const auto generate = [&] {
        const bool written = Generate(data);
        std::string shown;
        for (const std::string& text : messages_.Utf8()) shown += text + "\n";
        return ChildAnswer{written ? 0 : 1, shown};
    };
    const ChildAnswer answer = RunningAsRoot() ? RunAsOtherUser(generate) : generate();
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.text, "Cannot read \"" + ToUtf8(data) + "\": " + std::strerror(EACCES) + "\n");
    EXPECT_FALSE(fs::exists(Catalogue()));
}

#endif

#ifndef _WIN32
// A socket is a file no one can open for reading, root included: the reader's
// error, saying what it is, is the one message.
TEST_P(GenerateItemNamesTest, FileThatCannotBeOpenedShowsTheSystemsReason) {
    const fs::path socketPath = dir_ / "elements.data";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    WriteFileBytes(Catalogue(), "earlier\r\n");

    const std::u16string typed = FromUtf8(socketPath.string());
    EXPECT_FALSE(Generate(typed));
    close(listener);
    EXPECT_EQ(messages_.texts, std::vector<std::u16string>{u"Cannot read \"" + typed +
                                                           u"\": not a regular file (a socket)"});
    EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
}
#endif

// A write that fails reaches the caller: no summary, no file left behind.
TEST_P(GenerateItemNamesTest, WriteFailureReachesTheCallerWithoutSummary) {
    const std::u16string data = Write(FileWithDuplicates());
    fs::remove(OutputFolder());
    EXPECT_THROW(Generate(data), FileWriteError);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_FALSE(fs::exists(OutputFolder()));
}

// The element file is only ever read: an output that is the element file
// itself, however either is spelled, is refused before anything is written.
TEST_P(GenerateItemNamesTest, AnOutputThatIsTheElementFileIsRefused) {
    const std::string bytes = FileWithDuplicates().Build();
    const struct {
        const char* what;
        fs::path element;      // where the element file lies
        std::u16string typed;  // how it is named
        void (*link)(const fs::path& element, const fs::path& catalogue);
    } cases[] = {
        {"the same path", OutputFolder() / kCatalogueFileName,
         FromUtf8((OutputFolder() / kCatalogueFileName).string()), nullptr},
        {"another spelling", OutputFolder() / kCatalogueFileName,
         FromUtf8((dir_ / "." / "tool" / ".." / "tool" / kCatalogueFileName).string()), nullptr},
        {"a hard link", dir_ / "e.data", FromUtf8((dir_ / "e.data").string()),
         [](const fs::path& e, const fs::path& c) { fs::create_hard_link(e, c); }},
#ifdef _WIN32
        {"another case", OutputFolder() / kCatalogueFileName,
         FromUtf8((dir_ / "TOOL" / "Items_Ext.TXT").string()), nullptr},
#else
        {"a link of one's own", dir_ / "e.data", FromUtf8((dir_ / "e.data").string()),
         [](const fs::path& e, const fs::path& c) { fs::create_symlink(e, c); }},
        {"a link to a link", dir_ / "e.data", FromUtf8((dir_ / "e.data").string()),
         [](const fs::path& e, const fs::path& c) {
             fs::create_symlink(e, c.parent_path() / "hop");
             fs::create_symlink(c.parent_path() / "hop", c);
         }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(OutputFolder());
        fs::create_directory(OutputFolder());
        std::error_code ignored;
        fs::remove(dir_ / "e.data", ignored);
        WriteFileBytes(c.element, bytes);
        if (c.link) c.link(c.element, Catalogue());
        const std::vector<std::string> entries = FolderEntries(OutputFolder());
        messages_.texts.clear();

        try {
            Generate(c.typed);
            ADD_FAILURE() << "the element file was replaced";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write \"" + Catalogue().string() + "\": that is the element file \"" +
                          ToUtf8(c.typed) + "\" itself, which is only ever read");
        }
        EXPECT_TRUE(messages_.texts.empty());
        EXPECT_EQ(ReadFileBytes(c.element), bytes);
        EXPECT_EQ(FolderEntries(OutputFolder()), entries);
    }
}

// A file rewritten in place while it is read (rsync --inplace, dd
// conv=notrunc, cp over it) would give a catalogue mixed from two files: the
// export notices the change before it commits, wherever in the read it came,
// and replaces nothing.
TEST_P(GenerateItemNamesTest, AFileRewrittenWhileItIsReadReplacesNothing) {
    const std::string before = FileWithDuplicates().Build();
    std::string after = before;  // the same size, other names
    for (size_t at = 0; (at = after.find("F\0i\0n\0e\0", at)) != std::string::npos;) {
        after.replace(at, 8, std::string("N\0e\0w\0!\0", 8));
    }
    ASSERT_NE(after, before);
    const fs::path path = dir_ / "elements.data";
    int point = 1;
    for (;; ++point) {
        SCOPED_TRACE("rewritten before read " + std::to_string(point));
        WriteFileBytes(path, before);
        // An older file, as a deployed one is: any rewrite moves its time,
        // however coarse the system's clock.
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        WriteFileBytes(Catalogue(), "earlier\r\n");
        messages_.texts.clear();

        ReadOnlyFile elements(path);
        std::atomic<int> reads{0};
        std::atomic<bool> rewritten{false};
        elements.ObserveReads([&] {
            if (++reads != point) return;
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.write(after.data(), static_cast<std::streamsize>(after.size()));
            rewritten = true;
        });
        const bool written = GetParam() == Entry::Window
                                 ? ExportItemNames(elements, Catalogue(), items_, messages_)
                                 : StreamItemNames(elements, Catalogue(), messages_).has_value();
        if (!rewritten) {
            EXPECT_TRUE(written);  // every read came before this point
            break;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(messages_.Utf8(), std::vector<std::string>{"Cannot read \"" + Utf8Text(path) +
                                                             "\": it changed while it was read; "
                                                             "nothing was replaced"});
        EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
        EXPECT_EQ(FolderEntries(OutputFolder()), std::vector<std::string>{kCatalogueFileName});
    }
    EXPECT_GT(point, 2) << "the export read the file in fewer than two reads";
}

TEST_P(GenerateItemNamesTest, CutFileWritesNothing) {
    // The last list's count is cut short: the layout scan refuses the file
    // before any catalogue is begun.
    const std::string whole = FileWithDuplicates().Build();
    WriteFileBytes(dir_ / "cut.data", whole.substr(0, whole.size() - 2));
    WriteFileBytes(Catalogue(), "earlier\r\n");
    EXPECT_FALSE(Generate(FromUtf8((dir_ / "cut.data").string())));
    EXPECT_EQ(messages_.Utf8(), std::vector<std::string>{"The file ends too early, list 231"});
    EXPECT_EQ(ReadFileBytes(Catalogue()), "earlier\r\n");
    EXPECT_EQ(FolderEntries(OutputFolder()), std::vector<std::string>{kCatalogueFileName});
}

INSTANTIATE_TEST_SUITE_P(BothEntries, GenerateItemNamesTest,
                         ::testing::Values(Entry::Window, Entry::CommandLine),
                         [](const auto& info) {
                             return info.param == Entry::Window ? "Window" : "CommandLine";
                         });

}  // namespace
}  // namespace bramtolix
