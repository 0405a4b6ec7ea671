#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "ElementFileBuilder.h"
#include "TempDir.h"

namespace bramtolix {
namespace {

using namespace testing;

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path Target() const { return dir_ / "out.txt"; }

    // The message of the FileWriteError that `write` throws, or "".
    template <typename Write>
    static std::string WriteError(Write write) {
        try {
            write();
        } catch (const FileWriteError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no FileWriteError";
        return "";
    }

    TempDir dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
    WriteFileAtomically(Target(), "first");
    EXPECT_EQ(ReadFileBytes(Target()), "first");

    AtomicFile file(Target());
    file.Write("sec");
    file.Write("");
    file.Write("ond");
    EXPECT_EQ(ReadFileBytes(Target()), "first");  // nothing shows before the commit
    file.Commit();
    EXPECT_EQ(ReadFileBytes(Target()), "second");
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});

    WriteFileAtomically(Target(), "");
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_EQ(ReadFileBytes(Target()), "");
}

// A device that fails after N bytes: the write stops there, the earlier file
// stays as it was (or stays absent) and the temporary file goes.
TEST_F(AtomicFileTest, WriteFailingPartWayLeavesTheTargetAsItWas) {
    const struct {
        uint64_t capacity;
        bool earlierFile;
    } cases[] = {{0, true}, {2, true}, {3, true}, {7, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity));
        std::error_code ignored;
        fs::remove(Target(), ignored);
        if (c.earlierFile) WriteFileBytes(Target(), "earlier");

        const std::string message = WriteError([&] {
            AtomicFile file(Target(), {.capacity = c.capacity});
            file.Write("abc");
            file.Write("defgh");
            file.Commit();
        });
        EXPECT_NE(message.find(Target().string()), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
        EXPECT_EQ(fs::exists(Target()), c.earlierFile);
        if (c.earlierFile) {
            EXPECT_EQ(ReadFileBytes(Target()), "earlier");
        }
        EXPECT_EQ(FolderEntries(dir_.Path()).size(), c.earlierFile ? 1u : 0u);
    }
}

TEST_F(AtomicFileTest, FileDroppedWithoutCommitChangesNothing) {
    WriteFileBytes(Target(), "earlier");
    {
        AtomicFile file(Target());
        file.Write("never shown");
    }
    EXPECT_EQ(ReadFileBytes(Target()), "earlier");
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, ReadOnlyFolderIsReportedWithTheSystemsReason) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    WriteFileBytes(folder / "out.txt", "earlier");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool stillWritable = std::ofstream(folder / "probe").good();
    if (stillWritable) {
        fs::permissions(folder, fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder does not stop this user (root) from writing";
    }

    const std::string message = WriteError([&] { WriteFileAtomically(folder / "out.txt", "new"); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_NE(message.find("out.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(folder / "out.txt"), "earlier");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, MissingFolderOrFolderInTheWayFails) {
    const std::string missing =
        WriteError([&] { WriteFileAtomically(dir_ / "no folder" / "out.txt", "x"); });
    EXPECT_NE(missing.find(std::strerror(ENOENT)), std::string::npos) << missing;

    // Every byte is written before the rename over the folder fails.
    fs::create_directory(Target());
    WriteFileBytes(Target() / "inside", "kept");
    const std::string inTheWay = WriteError([&] { WriteFileAtomically(Target(), "x"); });
    EXPECT_NE(inTheWay.find("out.txt"), std::string::npos) << inTheWay;
    EXPECT_TRUE(fs::is_directory(Target()));
    EXPECT_EQ(ReadFileBytes(Target() / "inside"), "kept");
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
}

#ifndef _WIN32

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    WriteFileBytes(Target(), "earlier");
    const auto chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(Target(), chosen);
    WriteFileAtomically(Target(), "new");
    EXPECT_EQ(fs::status(Target()).permissions(), chosen);
}

// A catalogue linked into another folder (a web server's) stays linked.
TEST_F(AtomicFileTest, SymbolicLinkIsFollowed) {
    fs::create_directory(dir_ / "served");
    const fs::path real = dir_ / "served" / "out.txt";
    WriteFileBytes(real, "earlier");
    fs::create_symlink(real, Target());
    WriteFileAtomically(Target(), "new");
    EXPECT_TRUE(fs::is_symlink(Target()));
    EXPECT_EQ(ReadFileBytes(real), "new");
    EXPECT_EQ(FolderEntries(dir_ / "served"), std::vector<std::string>{"out.txt"});
}

#endif

}  // namespace
}  // namespace bramtolix
