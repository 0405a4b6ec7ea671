#include "SystemPath.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "TempDir.h"

namespace bramtolix {
namespace {

using namespace test;

namespace fs = std::filesystem;

// Every case runs in a current folder of its own.
class SystemPathTest : public ::testing::Test {
  protected:
    // previous_ is read here, before the body changes the current folder. cwd_ is read back from
    // the system rather than copied from dir_.Path(), so expectations use exactly the form
    // current_path reports.
    SystemPathTest() : previous_(fs::current_path()) {
        fs::current_path(dir_.Path());
        cwd_ = fs::current_path();
    }
    // The body runs before the members are destroyed, so the temporary folder is no longer current
    // when dir_ deletes it.
    ~SystemPathTest() override { fs::current_path(previous_); }

    TempDir dir_;
    fs::path previous_;
    fs::path cwd_;
};

// Both overloads must reject an empty path. The throwing one throws filesystem_error; the
// error_code one returns an empty path and sets invalid_argument. On Windows the call path is also
// empty and is not a device.
TEST_F(SystemPathTest, AnEmptyPathCannotBeMadeAbsolute) {
    EXPECT_THROW(AbsolutePath(fs::path()), fs::filesystem_error);
    std::error_code error;
    EXPECT_EQ(AbsolutePath(fs::path(), error), fs::path());
    EXPECT_EQ(error, std::errc::invalid_argument);
#ifdef _WIN32
    EXPECT_EQ(SystemCallPath(fs::path()), fs::path());
    EXPECT_FALSE(NamesDevice(fs::path()));
#endif
}

#ifdef _WIN32

// A path in every form Windows knows, made absolute as the system makes it
// (never by putting the current drive in front), and the form the system's
// calls are given: the \\?\ form from MAX_PATH characters on.
TEST_F(SystemPathTest, FilePathsKeepTheirFormAndTakeTheLongFormPastTheLimit) {
    // The per-drive variable lets "Q:items_ext.txt" resolve without a real drive Q. It is removed
    // at the end of the test.
    SetEnvironmentVariableW(L"=Q:", L"Q:\\base");  // drive Q:'s current folder
    const std::wstring cwd = cwd_.native();
    const std::wstring parent = cwd_.parent_path().native();
    // This is the drive of the temporary folder, e.g. "C:". Root-relative inputs take it, and
    // drive+"items_ext.txt" resolves against cwd.
    const std::wstring drive = cwd.substr(0, 2);
    // Three 100-character folders plus separators come to 303 characters, so any path that keeps
    // them is longer than MAX_PATH.
    const std::wstring folders = L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') +
                                 L"\\" + std::wstring(100, L'c');
    // With MAX_PATH at 260, "C:\\" plus 256 characters gives 259, the longest path that still
    // needs no prefix. overLimit is 260 characters and takes \\?\.
    const std::wstring atLimit =
        L"C:\\" + std::wstring(MAX_PATH - 4, L'x');  // MAX_PATH less its NUL
    const std::wstring overLimit = atLimit + L"x";

    // Each case gives an input, its expected AbsolutePath and its expected SystemCallPath.
    const struct {
        std::wstring given;
        std::wstring absolute;
        std::wstring callPath;  // empty: the same as absolute
    } cases[] = {
        // Drive paths.
        {L"C:\\web\\items_ext.txt", L"C:\\web\\items_ext.txt", L""},
        {L"C:/web/./data/../items_ext.txt", L"C:\\web\\items_ext.txt", L""},
        {L"\\web\\items_ext.txt", drive + L"\\web\\items_ext.txt", L""},
        // \\?\ paths stay as given.
        {L"\\\\?\\C:\\web\\items_ext.txt", L"\\\\?\\C:\\web\\items_ext.txt", L""},
        // UNC paths, plain and \\?\UNC\.
        {L"\\\\server\\share\\web\\..\\items_ext.txt", L"\\\\server\\share\\items_ext.txt", L""},
        {L"//server/share/items_ext.txt", L"\\\\server\\share\\items_ext.txt", L""},
        {L"\\\\?\\UNC\\server\\share\\items_ext.txt", L"\\\\?\\UNC\\server\\share\\items_ext.txt",
         L""},
        // Relative and drive-relative paths.
        {L"items_ext.txt", cwd + L"\\items_ext.txt", L""},
        {L"out\\..\\..\\items_ext.txt", parent + L"\\items_ext.txt", L""},
        {drive + L"items_ext.txt", cwd + L"\\items_ext.txt", L""},
        {L"Q:items_ext.txt", L"Q:\\base\\items_ext.txt", L""},
        // Names that only look like devices.
        {L"COM0", cwd + L"\\COM0", L""},
        {L"LPT10.txt", cwd + L"\\LPT10.txt", L""},
        {L"CONSOLE", cwd + L"\\CONSOLE", L""},
        {L"nul\\items_ext.txt", cwd + L"\\nul\\items_ext.txt", L""},
        {L"\\\\?\\C:\\web\\NUL", L"\\\\?\\C:\\web\\NUL", L""},
        {L"\\\\server\\share\\CON", L"\\\\server\\share\\CON", L""},
        // At the limit and past it.
        {atLimit, atLimit, L""},
        {overLimit, overLimit, L"\\\\?\\" + overLimit},
        {L"C:\\web" + folders + L"\\items_ext.txt", L"C:\\web" + folders + L"\\items_ext.txt",
         L"\\\\?\\C:\\web" + folders + L"\\items_ext.txt"},
        {L"\\\\server\\share" + folders + L"\\items_ext.txt",
         L"\\\\server\\share" + folders + L"\\items_ext.txt",
         L"\\\\?\\UNC\\server\\share" + folders + L"\\items_ext.txt"},
        {L"\\\\?\\C:\\web" + folders + L"\\items_ext.txt",
         L"\\\\?\\C:\\web" + folders + L"\\items_ext.txt", L""},
        {L"\\\\?\\UNC\\server\\share" + folders + L"\\items_ext.txt",
         L"\\\\?\\UNC\\server\\share" + folders + L"\\items_ext.txt", L""},
        {folders.substr(1) + L"\\items_ext.txt", cwd + folders + L"\\items_ext.txt",
         L"\\\\?\\" + cwd + folders + L"\\items_ext.txt"},
        {L"C:\\web" + folders + L"\\..\\..\\items_ext.txt",
         L"C:\\web\\" + std::wstring(100, L'a') + L"\\items_ext.txt", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << fs::path(c.given));
        EXPECT_EQ(AbsolutePath(c.given).native(), c.absolute);
        EXPECT_EQ(SystemCallPath(c.given).native(), c.callPath.empty() ? c.absolute : c.callPath);
        EXPECT_FALSE(NamesDevice(c.given));
    }
    // Clearing the variable keeps Q:'s folder from reaching later tests.
    SetEnvironmentVariableW(L"=Q:", nullptr);
}

// A device's name is left as given, whatever folder stands before it: the
// system's calls would reach the device, \\.\NAME.
TEST_F(SystemPathTest, DeviceNamesAreToldApart) {
    // The same 303-character folders show that a device name at the end of an over-long path still
    // goes to \\.\NAME, not to \\?\.
    const std::wstring folders = L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') +
                                 L"\\" + std::wstring(100, L'c');
    const struct {
        std::wstring given;
        std::wstring callPath;
    } cases[] = {
        {L"CON", L"\\\\.\\CON"},
        {L"nul", L"\\\\.\\nul"},
        {L"NUL.txt", L"\\\\.\\NUL"},
        {L"aux.tar.gz", L"\\\\.\\aux"},
        {L"PRN ", L"\\\\.\\PRN"},
        {L"Com1", L"\\\\.\\Com1"},
        {L"LPT9.log", L"\\\\.\\LPT9"},
        {L"C:\\web\\AUX", L"\\\\.\\AUX"},
        {L"web/com5.txt", L"\\\\.\\com5"},
        {L"Q:nul", L"\\\\.\\nul"},
        {L"C:\\web" + folders + L"\\nul.txt", L"\\\\.\\nul"},
        {L"CONOUT$", L"\\\\.\\CONOUT$"},
        {L"\\\\.\\pipe\\bramtolix", L"\\\\.\\pipe\\bramtolix"},
        {L"//./COM1", L"\\\\.\\COM1"},
        {L"\\\\.\\C:\\web\\items_ext.txt", L"\\\\.\\C:\\web\\items_ext.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << fs::path(c.given));
        EXPECT_TRUE(NamesDevice(c.given));
        // For a device, AbsolutePath returns the text unchanged, e.g. "web/com5.txt" keeps its
        // forward slash. Only SystemCallPath rewrites it.
        EXPECT_EQ(AbsolutePath(c.given).native(), c.given);
        EXPECT_EQ(SystemCallPath(c.given).native(), c.callPath);
    }
}

#else

// A path is made absolute lexically: ".." stays.
TEST_F(SystemPathTest, PathsAreMadeAbsoluteLexically) {
    const struct {
        fs::path given;
        fs::path absolute;
    } cases[] = {
        {"items_ext.txt", cwd_ / "items_ext.txt"},
        {"out/../items_ext.txt", cwd_ / "out/../items_ext.txt"},
        {"/var/www/cabinet/items_ext.txt", "/var/www/cabinet/items_ext.txt"},
        {"/var/www/../items_ext.txt", "/var/www/../items_ext.txt"},
    };
    // Both overloads must agree, and the error_code overload must leave the error clear. ".." is
    // kept, so "out/../items_ext.txt" only gains cwd_ in front.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(AbsolutePath(c.given), c.absolute);
        std::error_code error;
        EXPECT_EQ(AbsolutePath(c.given, error), c.absolute);
        EXPECT_FALSE(error);
    }
}

#endif

}  // namespace
}  // namespace bramtolix
