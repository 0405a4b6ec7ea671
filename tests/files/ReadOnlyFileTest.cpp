#include "ReadOnlyFile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <vector>

#include "ElementFileBuilder.h"
#include "TempDir.h"
#ifdef _WIN32
#include "LongFolder.h"
#include "SystemPath.h"
#endif

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

namespace fs = std::filesystem;

class ReadOnlyFileTest : public ::testing::Test {
  protected:
    fs::path Path(const std::string& name) const { return dir_ / name; }

    // The error the file at `path` is refused with.
    static std::string Refusal(const fs::path& path) {
        try {
            ReadOnlyFile file(path);
        } catch (const FileReadError& error) {
            return error.what();
        }
        return "opened";
    }

    TempDir dir_;
};

#ifndef _WIN32
// A FIFO would make an ordinary open wait for a writer for ever: every kind of
// file but a regular one is refused at once, saying what it is.
TEST_F(ReadOnlyFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(Path("socket").string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, Path("socket").c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(Path("fifo"), Path("link-to-fifo"));

    const struct {
        fs::path path;
        std::string kind;
    } cases[] = {
        {Path("fifo"), "a FIFO"},
        {Path("link-to-fifo"), "a FIFO"},
        {Path("folder"), "a folder"},
        {Path("socket"), "a socket"},
        {"/dev/null", "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(Refusal(c.path),
                  "Cannot read \"" + c.path.string() + "\": not a regular file (" + c.kind + ")");
    }
    close(listener);
}

#endif

TEST_F(ReadOnlyFileTest, NamesOfOneFileShareItsIdentity) {
    WriteFileBytes(Path("e.data"), "bytes");
    WriteFileBytes(Path("copy.data"), "bytes");
    fs::create_directory(Path("sub"));
    fs::create_hard_link(Path("e.data"), Path("hard.data"));
    std::vector<fs::path> others = {Path("sub") / ".." / "e.data", Path("hard.data")};
#ifdef _WIN32
    others.push_back(Path("E.DATA"));  // names differ in case only on Linux
#else
    fs::create_symlink(Path("e.data"), Path("link.data"));
    others.push_back(Path("link.data"));
#endif
    const FileIdentity identity = ReadOnlyFile(Path("e.data")).Identity();

    for (const fs::path& other : others) {
        EXPECT_EQ(ReadOnlyFile(other).Identity(), identity) << other;
    }
    EXPECT_NE(ReadOnlyFile(Path("copy.data")).Identity(), identity);
}

// Data files are deployed by renaming a new one over the old: an open file
// keeps reading the file it opened, whole, and its size as it was. (Windows
// may refuse such a rename while the file is open.)
TEST_F(ReadOnlyFileTest, AFileRenamedOverTheNameIsNotSeen) {
    WriteFileBytes(Path("e.data"), "first file");
    ReadOnlyFile file(Path("e.data"));
    WriteFileBytes(Path("new.data"), "second, longer file");
    std::error_code renamed;
    fs::rename(Path("new.data"), Path("e.data"), renamed);
#ifndef _WIN32
    ASSERT_FALSE(renamed) << renamed.message();
#endif

    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    ASSERT_TRUE(file.ReadAt(0, bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, "first file");
}

TEST_F(ReadOnlyFileTest, ReadsAreCheckedAgainstTheEnd) {
    WriteFileBytes(Path("e.data"), std::string("\x01\x02\x03\x04\x05", 5));
    ReadOnlyFile file(Path("e.data"));
    int32_t value = 0;
    EXPECT_TRUE(file.ReadInt32(1, value));
    EXPECT_EQ(value, 0x05040302);
    EXPECT_FALSE(file.ReadInt32(2, value));
    EXPECT_FALSE(file.ReadInt32(-1, value));
    char byte = 0;
    EXPECT_TRUE(file.ReadAt(4, &byte, 1));
    EXPECT_FALSE(file.ReadAt(5, &byte, 1));
    EXPECT_TRUE(file.ReadAt(5, &byte, 0));
}

#ifdef _WIN32
// A data file may still be open for writing in another program (an editor, a
// copy under way): the read shares the file with it, and with a rename.
TEST_F(ReadOnlyFileTest, AFileOpenForWritingElsewhereCanBeRead) {
    WriteFileBytes(Path("e.data"), "bytes");
    const HANDLE writer = CreateFileW(Path("e.data").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    std::string bytes(5, '\0');
    try {
        ReadOnlyFile file(Path("e.data"));
        EXPECT_TRUE(file.ReadAt(0, bytes.data(), bytes.size()));
    } catch (const FileReadError& error) {
        ADD_FAILURE() << error.what();
    }
    CloseHandle(writer);
    EXPECT_EQ(bytes, "bytes");
}

// Opening a device may act on it (COM1 is a serial port) or wait (CON): a
// device's name is refused before it is opened, in any of its spellings, even
// one that leads to a file (\\.\C:\...).
TEST_F(ReadOnlyFileTest, DeviceNamesAreRefusedWithoutBeingOpened) {
    WriteFileBytes(Path("e.data"), "bytes");
    const fs::path names[] = {
        "CON",
        "NUL",
        "aux.data",
        "PRN",
        "COM1",
        Path("LPT1.data"),
        L"\\\\.\\" + Path("e.data").native(),
    };
    for (const fs::path& name : names) {
        EXPECT_EQ(Refusal(name),
                  "Cannot read \"" + name.string() + "\": not a regular file (a device)");
    }
}

// A named pipe is opened by its \\?\ name (\\.\ names are refused as devices).
TEST_F(ReadOnlyFileTest, APipeIsRefusedAsAPipe) {
    const std::wstring name = L"pipe\\bramtolix-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW((L"\\\\.\\" + name).c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
    const fs::path client = L"\\\\?\\" + name;
    EXPECT_EQ(Refusal(client),
              "Cannot read \"" + client.string() + "\": not a regular file (a pipe)");
    CloseHandle(server);
}

// A file in a folder longer than MAX_PATH is read by its plain path, its
// \\?\ path and a relative path alike.
TEST_F(ReadOnlyFileTest, PathsLongerThanTheClassicLimitAreRead) {
    const LongFolder folder(dir_.Path());
    WriteFileBytes(LongForm(folder.Path() / "e.data"), "bytes");
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.Path());
    const fs::path paths[] = {
        folder.Path() / "e.data",
        LongForm(folder.Path() / "e.data"),
        folder.Path().lexically_relative(dir_.Path()) / "e.data",
    };
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        EXPECT_GT(AbsolutePath(path).native().size(), size_t{MAX_PATH});
        try {
            ReadOnlyFile file(path);
            std::string bytes(5, '\0');
            EXPECT_TRUE(file.ReadAt(0, bytes.data(), bytes.size()));
            EXPECT_EQ(bytes, "bytes");
        } catch (const FileReadError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    fs::current_path(previous);
}
#endif

}  // namespace
}  // namespace bramtolix
