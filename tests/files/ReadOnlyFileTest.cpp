#include "ReadOnlyFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ElementFileBuilder.h"
#include "TempDir.h"

namespace bramtolix {
namespace {

using namespace testing;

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

TEST_F(ReadOnlyFileTest, NamesOfOneFileShareItsIdentity) {
    WriteFileBytes(Path("e.data"), "bytes");
    WriteFileBytes(Path("copy.data"), "bytes");
    fs::create_directory(Path("sub"));
    fs::create_symlink(Path("e.data"), Path("link.data"));
    fs::create_hard_link(Path("e.data"), Path("hard.data"));
    const FileIdentity identity = ReadOnlyFile(Path("e.data")).Identity();

    for (const fs::path& other :
         {Path("sub") / ".." / "e.data", Path("link.data"), Path("hard.data")}) {
        EXPECT_EQ(ReadOnlyFile(other).Identity(), identity) << other;
    }
    EXPECT_NE(ReadOnlyFile(Path("copy.data")).Identity(), identity);
}

// Data files are deployed by renaming a new one over the old: an open file
// keeps reading the file it opened, whole, and its size as it was.
TEST_F(ReadOnlyFileTest, AFileRenamedOverTheNameIsNotSeen) {
    WriteFileBytes(Path("e.data"), "first file");
    ReadOnlyFile file(Path("e.data"));
    WriteFileBytes(Path("new.data"), "second, longer file");
    fs::rename(Path("new.data"), Path("e.data"));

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

}  // namespace
}  // namespace bramtolix
