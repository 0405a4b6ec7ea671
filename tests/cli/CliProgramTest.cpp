// The command-line tool as Windows runs it: a program of its own, given a
// UTF-16 command line, writing to a pipe, ended by TerminateProcess.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "ElementFileBuilder.h"
#include "LongFolder.h"
#include "TempDir.h"
#include "Utf.h"

namespace bramtolix::test {
namespace {

namespace fs = std::filesystem;
using namespace elementfile;

// A started bramtolix-cli.exe whose standard output and error go to a pipe,
// in `folder` or, without one, in the test's current folder.
class CliProgram {
  public:
    explicit CliProgram(const std::vector<fs::path>& arguments, const fs::path& folder = {}) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&output_, &writeEnd, &inherited, 0)) return;
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        std::wstring commandLine = Quoted(BRAMTOLIX_CLI_PROGRAM);
        for (const fs::path& argument : arguments) commandLine += L" " + Quoted(argument.wstring());
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  folder.empty() ? nullptr : folder.c_str(), &startup, &process_);
        CloseHandle(writeEnd);
    }
    ~CliProgram() {
        if (started_) {
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        if (output_ != nullptr) CloseHandle(output_);
    }
    CliProgram(const CliProgram&) = delete;
    CliProgram& operator=(const CliProgram&) = delete;

    bool Started() const { return started_; }

    // Everything the program writes, until it ends.
    std::string Output() {
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        return bytes;
    }

    DWORD ExitCode() {
        WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // Ends the program as the task manager does, without a word to it.
    void EndAfter(DWORD milliseconds) {
        Sleep(milliseconds);
        TerminateProcess(process_.hProcess, 9);
    }

  private:
    static std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

    PROCESS_INFORMATION process_{};
    HANDLE output_ = nullptr;
    bool started_ = false;
};

class CliProgramTest : public CliTest {
  protected:
    fs::path Path(const std::string& name) const { return dir_.Path() / Utf8Path(name); }

    // An element file of item 5, "Sword", whose catalogue is kSwordCatalogue.
    static void WriteSword(const fs::path& path) {
        ElementFileBuilder builder(156);
        builder.AddRecord(4, builder.Record(4, 5).Utf16At(12, u"Sword"));
        builder.WriteTo(path);
    }
    static constexpr const char* kSwordCatalogue = "5|Sword||4\r\n";
};

// The output is the bytes the tool prints on every system: the summary keeps
// its own CR LF, and no CR is put before the LF that ends it.
TEST_F(CliProgramTest, PrintsTheSummaryAsItIs) {
    ElementFileBuilder builder(156);
    builder.AddRecord(4, builder.Record(4, 5).Utf16At(12, u"Sword"));
    builder.AddRecord(7, builder.Record(7, 5).Utf16At(12, u"Copy"));
    builder.WriteTo(Path("элементы.data"));

    CliProgram program({L"export", Path("элементы.data"), L"-o", Path("каталог.txt")});
    ASSERT_TRUE(program.Started()) << GetLastError();
    const std::string output = program.Output();
    EXPECT_EQ(program.ExitCode(), 0u) << output;
    EXPECT_EQ(output, "Файл сохранен в папке " + FolderWithSeparator(dir_.Path()) +
                          "\r\nПропущено дабл ID: 1\r\n5 - Copy (7 list)\n");
    EXPECT_EQ(ReadFileBytes(Path("каталог.txt")), "5|Sword||4\r\n");
}

// However early or late the program is ended, the folder holds the earlier
// catalogue as it was, or the new one whole, and nothing else: the file being
// written goes with the process.
TEST_F(CliProgramTest, AnExportEndedAtAnyMomentLeavesNoDebris) {
    ElementFileBuilder builder(156);
    for (uint32_t id = 1; id <= 30000; ++id) {
        builder.AddRecord(4, builder.Record(4, id).Utf16At(12, u"Name with some length"));
        builder.AddRecord(7, builder.Record(7, 30000 + id).Utf16At(12, u"Another long name"));
    }
    builder.WriteTo(Path("e.data"));
    fs::create_directory(Path("out"));
    const fs::path catalogue = Path("out") / "items_ext.txt";
    {
        CliProgram whole({L"export", Path("e.data"), L"-o", catalogue});
        ASSERT_EQ(whole.ExitCode(), 0u) << whole.Output();
    }
    const std::string written = ReadFileBytes(catalogue);

    int interrupted = 0;
    for (const DWORD delay : {0, 20, 40, 60, 80, 100, 150, 200, 300}) {
        SCOPED_TRACE("ended after " + std::to_string(delay) + " ms");
        WriteFileBytes(catalogue, "earlier\r\n");
        CliProgram program({L"export", Path("e.data"), L"-o", catalogue});
        ASSERT_TRUE(program.Started());
        program.EndAfter(delay);
        program.ExitCode();
        const std::string left = ReadFileBytes(catalogue);
        EXPECT_TRUE(left == "earlier\r\n" || left == written) << left.substr(0, 80);
        interrupted += left == "earlier\r\n";
        EXPECT_EQ(FolderEntries(Path("out")), std::vector<std::string>{"items_ext.txt"});
    }
    EXPECT_GT(interrupted, 0) << "the program always ended before it was stopped";
}

// The catalogue goes where OUT says in every form of path: \\?\, in a folder
// longer than MAX_PATH (as plain, \\?\ and relative paths), relative and
// drive-relative; the summary names that folder as given, and nothing is
// written anywhere else.
TEST_F(CliProgramTest, TheCatalogueLandsWhereOutSaysInEveryFormOfPath) {
    const LongFolder longFolder(dir_.Path());
    const fs::path outFolder = Path("out");
    fs::create_directory(outFolder);
    const fs::path longRelative = longFolder.Path().lexically_relative(dir_.Path());
    const std::wstring drive = dir_.Path().native().substr(0, 2);
    WriteSword(Path("e.data"));
    WriteSword(LongForm(longFolder.Path() / "e.data"));

    const struct {
        fs::path file;
        fs::path out;
        fs::path folder;     // where the catalogue must land
        std::wstring shown;  // the folder as the summary names it
    } cases[] = {
        {Path("e.data"), LongForm(outFolder / "items_ext.txt"), outFolder,
         LongForm(outFolder).native()},
        {LongForm(Path("e.data")), L"out\\items_ext.txt", outFolder, outFolder.native()},
        {L"e.data", drive + L"out\\items_ext.txt", outFolder, outFolder.native()},
        {longFolder.Path() / "e.data", longFolder.Path() / "items_ext.txt", longFolder.Path(),
         longFolder.Path().native()},
        {LongForm(longFolder.Path() / "e.data"), LongForm(longFolder.Path() / "items_ext.txt"),
         longFolder.Path(), LongForm(longFolder.Path()).native()},
        {longRelative / "e.data", longRelative / "items_ext.txt", longFolder.Path(),
         longFolder.Path().native()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        CliProgram program({L"export", c.file, L"-o", c.out}, dir_.Path());
        ASSERT_TRUE(program.Started()) << GetLastError();
        const std::string output = program.Output();
        EXPECT_EQ(program.ExitCode(), 0u) << output;
        EXPECT_EQ(output,
                  "Файл сохранен в папке " + Utf8Text(c.shown) + "\\\r\nПропущено дабл ID: 0\n");
        EXPECT_EQ(ReadFileBytes(LongForm(c.folder / "items_ext.txt")), kSwordCatalogue);
        EXPECT_TRUE(fs::remove(LongForm(c.folder / "items_ext.txt")));
        EXPECT_EQ(
            FolderEntries(dir_.Path()),
            (std::vector<std::string>{"e.data", Utf8Text(longFolder.Top().filename()), "out"}));
        EXPECT_EQ(FolderEntries(outFolder), std::vector<std::string>{});
        EXPECT_EQ(LongFolderEntries(longFolder.Path()), std::vector<std::string>{"e.data"});
    }
}

// Wine maps \\HOST\SHARE to the folder dosdevices\unc\HOST\SHARE of its
// prefix: there a UNC OUT can be tried for real. The catalogue goes to the
// share, not to a folder of that name on the current drive.
TEST_F(CliProgramTest, AUncOutputGoesToItsShare) {
    wchar_t prefix[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    const fs::path unc =
        fs::path(L"Z:" + std::wstring(prefix, length)).make_preferred() / "dosdevices" / "unc";
    if (length == 0 || length >= MAX_PATH || !fs::is_directory(unc.parent_path())) {
        GTEST_SKIP() << "runs under Wine, which maps UNC paths to folders of its prefix";
    }
    const std::wstring host = L"bramtolix-test-" + std::to_wstring(GetCurrentProcessId());
    const fs::path share = unc / host / "share";
    fs::create_directories(share);
    WriteSword(Path("e.data"));
    const std::wstring drive = fs::current_path().native().substr(0, 2);

    for (const std::wstring& out : {L"\\\\" + host + L"\\share\\items_ext.txt",
                                    L"\\\\?\\UNC\\" + host + L"\\share\\items_ext.txt"}) {
        SCOPED_TRACE(fs::path(out).string());
        CliProgram program({L"export", Path("e.data"), L"-o", out});
        ASSERT_TRUE(program.Started()) << GetLastError();
        const std::string output = program.Output();
        EXPECT_EQ(program.ExitCode(), 0u) << output;
        EXPECT_EQ(output, "Файл сохранен в папке " + Utf8Text(fs::path(out).parent_path()) +
                              "\\\r\nПропущено дабл ID: 0\n");
        EXPECT_EQ(FolderEntries(share), std::vector<std::string>{"items_ext.txt"});
        EXPECT_EQ(ReadFileBytes(share / "items_ext.txt"), kSwordCatalogue);
        fs::remove(share / "items_ext.txt");
        EXPECT_FALSE(fs::exists(drive + L"\\" + host));
    }
    std::error_code ignored;
    fs::remove_all(unc / host, ignored);
    fs::remove(unc, ignored);  // when no other share is there
}

// A device's name as FILE or OUT is refused before it is opened, with the
// message of any file that is no regular one, and nothing is made.
TEST_F(CliProgramTest, DeviceNamesAreRefusedAsFileAndAsOutput) {
    WriteSword(Path("e.data"));
    const std::wstring deviceE = L"\\\\.\\" + Path("e.data").native();
    const std::wstring deviceOut = L"\\\\.\\" + Path("items_ext.txt").native();
    const struct {
        std::vector<fs::path> arguments;
        std::string output;
    } cases[] = {
        {{L"info", L"NUL"}, "Cannot read \"NUL\""},
        {{L"dump", L"con.data"}, "Cannot read \"con.data\""},
        {{L"export", L"AUX"}, "Cannot read \"AUX\""},
        {{L"export", Path("lpt1.data")}, "Cannot read \"" + Utf8Text(Path("lpt1.data")) + "\""},
        {{L"export", deviceE}, "Cannot read \"" + Utf8Text(deviceE) + "\""},
        {{L"export", L"e.data", L"-o", L"NUL"}, "Cannot write \"NUL\""},
        {{L"export", L"e.data", L"-o", L"CON"}, "Cannot write \"CON\""},
        {{L"export", L"e.data", L"-o", L"prn.txt"}, "Cannot write \"prn.txt\""},
        {{L"export", L"e.data", L"-o", Path("COM2")},
         "Cannot write \"" + Utf8Text(Path("COM2")) + "\""},
        {{L"export", L"e.data", L"-o", deviceOut}, "Cannot write \"" + Utf8Text(deviceOut) + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        CliProgram program(c.arguments, dir_.Path());
        ASSERT_TRUE(program.Started()) << GetLastError();
        const std::string output = program.Output();
        EXPECT_EQ(program.ExitCode(), 1u);
        // After the tool's name and the path concerned.
        EXPECT_TRUE(output.starts_with("bramtolix-cli: ")) << output;
        EXPECT_TRUE(output.ends_with(c.output + ": not a regular file (a device)\n")) << output;
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"e.data"});
    }
}

// The program's manifest lets it use paths longer than MAX_PATH as given, and
// makes UTF-8 its ANSI code page.
TEST_F(CliProgramTest, TheProgramCarriesItsManifest) {
    const HMODULE program = LoadLibraryExW(
        BRAMTOLIX_CLI_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << GetLastError();
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    const HGLOBAL loaded = LoadResource(program, found);
    const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(program, found));
    FreeLibrary(program);
    for (const char* setting :
         {"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
          "</longPathAware>",
          "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
          "</activeCodePage>"}) {
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    }
}

}  // namespace
}  // namespace bramtolix::test
