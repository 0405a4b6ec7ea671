// The command-line tool as Windows runs it: a program of its own, given a
// UTF-16 command line, writing to a pipe, ended by TerminateProcess.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "ElementFileBuilder.h"
#include "TempDir.h"
#include "Utf.h"

namespace bramtolix::test {
namespace {

namespace fs = std::filesystem;
using namespace elementfile;

// A started bramtolix-cli.exe whose standard output and error go to a pipe.
class CliProgram {
  public:
    explicit CliProgram(const std::vector<fs::path>& arguments) {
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
                                  nullptr, &startup, &process_);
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

}  // namespace
}  // namespace bramtolix::test
