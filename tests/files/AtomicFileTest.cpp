#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "ChildProcess.h"
#include "ElementFileBuilder.h"
#include "TempDir.h"
#ifdef _WIN32
#include "LongFolder.h"
#endif

namespace bramtolix {
namespace {

using namespace elementfile;
using namespace test;

namespace fs = std::filesystem;

#ifndef _WIN32
// Root without the right to give files away, for the rest of the process.
bool DropChownCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~(1u << CAP_CHOWN);
    data[0].permitted &= ~(1u << CAP_CHOWN);
    return syscall(SYS_capset, &header, data) == 0;
}

// Root in a user namespace of its own, which maps only root: files of other
// users are seen as "nobody" and cannot be given to anyone but root.
bool EnterUserNamespace() {
    if (unshare(CLONE_NEWUSER) != 0) return false;
    const auto write = [](const char* file, const char* text) {
        const int fd = open(file, O_WRONLY);
        const bool done = fd >= 0 && ::write(fd, text, std::strlen(text)) > 0;
        if (fd >= 0) close(fd);
        return done;
    };
    return write("/proc/self/setgroups", "deny") && write("/proc/self/uid_map", "0 0 1") &&
           write("/proc/self/gid_map", "0 0 1");
}
#endif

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

#ifndef _WIN32
TEST_F(AtomicFileTest, ReadOnlyFolderIsReportedWithTheSystemsReason) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    WriteFileBytes(folder / "out.txt", "earlier");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root writes into any folder, so as root another user tries.
    const auto write = [&] {
        return ChildAnswer{0, WriteError([&] { WriteFileAtomically(folder / "out.txt", "new"); })};
    };
    const std::string message = (RunningAsRoot() ? RunAsOtherUser(write) : write()).text;
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_NE(message.find("out.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(folder / "out.txt"), "earlier");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.txt"});
}

#endif

TEST_F(AtomicFileTest, MissingFolderOrFolderInTheWayFails) {
    const std::string missing =
        WriteError([&] { WriteFileAtomically(dir_ / "no folder" / "out.txt", "x"); });
#ifdef _WIN32
    const std::string noFolder = std::system_category().message(ERROR_PATH_NOT_FOUND);
#else
    const std::string noFolder = std::strerror(ENOENT);
#endif
    EXPECT_NE(missing.find(noFolder), std::string::npos) << missing;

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

// Whoever may write the folder may plant a link there: a link of another
// user is refused, and neither the link nor what lies behind it is touched.
// A link of one's own that leads to a planted one is refused the same way.
TEST_F(AtomicFileTest, ALinkOfAnotherUserIsRefusedAndNothingBehindItIsTouched) {
    if (!RunningAsRoot()) GTEST_SKIP() << "only root can make a link that belongs to another user";
    const fs::path secret = dir_ / "secret";
    WriteFileBytes(secret, "not for the catalogue");
    fs::create_symlink(secret, dir_ / "planted");
    ASSERT_EQ(lchown((dir_ / "planted").c_str(), kOtherUser, kOtherUser), 0);
    fs::create_symlink(dir_ / "planted", dir_ / "mine");

    const struct {
        fs::path target;
        std::string reason;
    } cases[] = {
        {dir_ / "planted", "it is a symbolic link of another user (uid 65534)"},
        {dir_ / "mine",
         "\"" + (dir_ / "planted").string() + "\" is a symbolic link of another user (uid 65534)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        for (const bool named : {false, true}) {
            const std::string message = WriteError([&] {
                AtomicFile file(c.target, {.namedTemporary = named});
                file.Write("new");
                file.Commit();
            });
            EXPECT_EQ(message, "Cannot write \"" + c.target.string() + "\": " + c.reason +
                                   ", so nothing behind it was touched");
            EXPECT_EQ(ReadFileBytes(secret), "not for the catalogue");
            EXPECT_TRUE(fs::is_symlink(dir_ / "planted"));
            EXPECT_EQ(FolderEntries(dir_.Path()),
                      (std::vector<std::string>{"mine", "planted", "secret"}));
        }
    }
}

// A link anywhere in the path counts as much as one at its end: whoever may
// write a folder on the way (a web server's user) could plant one there to
// have a file of that name made or replaced in a folder only root may write.
// Links of the running user's own and root's (the system's, /var/www ->
// /srv/www) are followed; a link of anyone else is refused, naming it.
TEST_F(AtomicFileTest, ALinkInAnyFolderOfThePathIsCheckedLikeTheLast) {
    if (!RunningAsRoot()) GTEST_SKIP() << "needs root, to give links to other users";
    // www/link/inner/out.txt, where www may be written by anyone and link
    // leads to a folder of its own owner's choice.
    const fs::path www = dir_ / "www";
    const fs::path behind = dir_ / "behind";
    fs::create_directories(behind / "inner");
    fs::create_directory(www);
    fs::permissions(dir_.Path(), fs::perms::all);
    fs::permissions(www, fs::perms::all);
    fs::permissions(behind / "inner", fs::perms::all);
    fs::create_symlink(behind, www / "link");
    const fs::path target = www / "link" / "inner" / "out.txt";

    constexpr unsigned kThirdUser = 4242;
    const struct {
        bool asRoot;
        unsigned linkOwner;
        bool refused;
    } cases[] = {
        {true, kOtherUser, true},   {true, 0, false},          {false, 0, false},
        {false, kOtherUser, false}, {false, kThirdUser, true},
    };
    for (const auto& c : cases) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.asRoot ? "root" : "another user") + ", link of uid " +
                         std::to_string(c.linkOwner) + (existing ? ", replacing" : ", creating"));
            std::error_code ignored;
            fs::remove(behind / "inner" / "out.txt", ignored);
            if (existing) WriteFileBytes(behind / "inner" / "out.txt", "earlier");
            ASSERT_EQ(lchown((www / "link").c_str(), c.linkOwner, c.linkOwner), 0);
            const auto write = [&] {
                return ChildAnswer{0, WriteError([&] {
                                       WriteFileAtomically(target, "new");
                                       throw FileWriteError(target, {}, "written");
                                   })};
            };
            const std::string message = (c.asRoot ? RunInChild(write) : RunAsOtherUser(write)).text;
            if (c.refused) {
                EXPECT_EQ(message,
                          "Cannot write \"" + target.string() + "\": \"" + (www / "link").string() +
                              "\" is a symbolic link of another user (uid " +
                              std::to_string(c.linkOwner) + "), so nothing behind it was touched");
                EXPECT_EQ(ReadFileBytes(behind / "inner" / "out.txt"), existing ? "earlier" : "");
                EXPECT_EQ(FolderEntries(behind / "inner").size(), existing ? 1u : 0u);
            } else {
                EXPECT_EQ(message, "Cannot write \"" + target.string() + "\": written");
                EXPECT_EQ(ReadFileBytes(behind / "inner" / "out.txt"), "new");
                EXPECT_EQ(FolderEntries(behind / "inner"), std::vector<std::string>{"out.txt"});
            }
            EXPECT_TRUE(fs::is_symlink(www / "link"));
        }
    }
}

TEST_F(AtomicFileTest, TargetsThatAreNoRegularFileAreRefusedWithoutBeingOpened) {
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "fifo", dir_ / "link-to-fifo");
    for (const char* name : {"fifo", "link-to-fifo"}) {
        SCOPED_TRACE(name);
        // Opening the FIFO for writing would wait for a reader for ever.
        const std::string message = WriteError([&] { WriteFileAtomically(dir_ / name, "x"); });
        EXPECT_EQ(message,
                  "Cannot write \"" + (dir_ / name).string() + "\": not a regular file (a FIFO)");
    }
    EXPECT_EQ(fs::status(dir_ / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"fifo", "link-to-fifo"}));

    // The system's own links to what is no file, as /dev/stdout leads to a
    // pipe through /proc/self/fd/1.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string writeEnd = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    const std::string message = WriteError([&] { WriteFileAtomically(writeEnd, "x"); });
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(message, "Cannot write \"" + writeEnd + "\": not a regular file (a FIFO)");
}

// The web panel reads the catalogue as its own user: a catalogue that root
// replaces keeps its owner, group and permission bits, but never setuid,
// setgid or sticky.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwnerAndModeButNoSpecialBits) {
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0640, 0640}, {0604, 0604}, {04755, 0755}, {02770, 0770}, {01666, 0666}};
    for (const auto& c : cases) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::to_string(c.before) + (named ? " named" : " unnamed"));
            WriteFileBytes(Target(), "earlier");
            if (RunningAsRoot()) {
                ASSERT_EQ(chown(Target().c_str(), kOtherUser, kOtherUser), 0);
            }
            ASSERT_EQ(chmod(Target().c_str(), c.before), 0);
            struct stat before {};
            ASSERT_EQ(stat(Target().c_str(), &before), 0);

            AtomicFile file(Target(), {.namedTemporary = named});
            file.Write("new");
            file.Commit();

            struct stat after {};
            ASSERT_EQ(stat(Target().c_str(), &after), 0);
            EXPECT_NE(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode & 07777, c.after);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(ReadFileBytes(Target()), "new");
        }
    }
}

// Root that may not give a file away (a user namespace that does not map the
// file's owner, as in rootless containers; a share that squashes root, as
// dropping CAP_CHOWN has it) still replaces the catalogue, with its mode,
// and says what it could not keep: a catalogue that stayed old for good
// would be worse.
TEST_F(AtomicFileTest, RootThatMayNotGiveFilesAwayReplacesThemAndSaysSo) {
    if (!RunningAsRoot()) GTEST_SKIP() << "needs root";
    const struct {
        const char* name;
        bool (*limit)();
        int error;
    } cases[] = {
        {"without CAP_CHOWN", DropChownCapability, EPERM},
        {"in a user namespace", EnterUserNamespace, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Target(), "earlier");
        ASSERT_EQ(chown(Target().c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(chmod(Target().c_str(), 0640), 0);
        const ChildAnswer answer = RunInChild([&] {
            if (!c.limit()) return ChildAnswer{254, "could not limit root"};
            try {
                AtomicFile file(Target());
                file.Write("new");
                file.Commit();
                return ChildAnswer{0, file.OwnerNotKept()};
            } catch (const FileWriteError& error) {
                return ChildAnswer{1, error.what()};
            }
        });
        if (answer.status == 254) {
            ADD_FAILURE() << answer.text;
            continue;
        }
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.text, "\"" + Target().string() +
                                   "\": its owner and group (uid 65534, gid "
                                   "65534) could not be kept (" +
                                   std::strerror(c.error) +
                                   "); the new file belongs to uid 0, gid 0, with mode 0640 kept");
        EXPECT_EQ(ReadFileBytes(Target()), "new");
        struct stat after {};
        ASSERT_EQ(stat(Target().c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
    }
}

// The temporary file's name does not grow with the target's, so the longest
// name the system allows works.
TEST_F(AtomicFileTest, ATargetNameOfTheGreatestLengthWorks) {
    const fs::path target = dir_ / std::string(255, 'n');
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        AtomicFile file(target, {.namedTemporary = named});
        file.Write(named ? "named" : "unnamed");
        file.Commit();
        EXPECT_EQ(ReadFileBytes(target), named ? "named" : "unnamed");
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{std::string(255, 'n')});
    }
}

// On Linux the file being written has no name in the folder at all.
TEST_F(AtomicFileTest, TheFileBeingWrittenHasNoName) {
    WriteFileBytes(Target(), "earlier");
    AtomicFile file(Target());
    file.Write("new");
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
}

// However the writing process ends, the folder holds the earlier file as it
// was and nothing else. A named temporary file is removed by the signal's
// handler; an unnamed one needs none, so even SIGKILL leaves nothing.
TEST_F(AtomicFileTest, AnInterruptedWriteLeavesTheFolderAsItWas) {
    const struct {
        int signal;
        bool named;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, false},
                 {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true}};
    WriteFileBytes(Target(), "earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.named ? " named" : " unnamed"));
        const ChildAnswer answer = RunInChild([&] {
            AtomicFile file(Target(), {.namedTemporary = c.named});
            file.Write(std::string(100'000, 'x'));
            raise(c.signal);
            return ChildAnswer{0, "went on after the signal"};
        });
        EXPECT_EQ(answer.signal, c.signal) << answer.text;
        EXPECT_EQ(ReadFileBytes(Target()), "earlier");
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
    }
}

// A write past the process's file-size limit is reported like any other
// failed write, instead of ending the process without a word.
TEST_F(AtomicFileTest, AFileSizeLimitIsReportedAsAFailedWrite) {
    WriteFileBytes(Target(), "earlier");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        const ChildAnswer answer = RunInChild([&] {
            const rlimit limit{1000, 1000};
            setrlimit(RLIMIT_FSIZE, &limit);
            return ChildAnswer{1, WriteError([&] {
                                   AtomicFile file(Target(), {.namedTemporary = named});
                                   file.Write(std::string(5000, 'x'));
                                   file.Commit();
                               })};
        });
        EXPECT_EQ(answer.signal, 0);
        EXPECT_EQ(answer.text,
                  "Cannot write \"" + Target().string() + "\": " + std::strerror(EFBIG));
        EXPECT_EQ(ReadFileBytes(Target()), "earlier");
        EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"out.txt"});
    }
}

#endif

#ifdef _WIN32

// Writing to a device acts on it (PRN is a printer) or waits (CON): a
// device's name is refused before anything is opened or made, in any of its
// spellings, even one that leads to a file (\\.\C:\...).
TEST_F(AtomicFileTest, DeviceNamesAreRefusedAndNothingIsMade) {
    const fs::path targets[] = {
        "NUL",
        "CON",
        "AUX",
        dir_ / "com1",
        dir_ / "prn.txt",
        dir_ / "LPT2 .log",
        L"\\\\.\\" + Target().native(),
    };
    for (const fs::path& target : targets) {
        EXPECT_EQ(WriteError([&] { WriteFileAtomically(target, "x"); }),
                  "Cannot write \"" + target.string() + "\": not a regular file (a device)");
    }
    EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{});
}

// A target in a folder longer than MAX_PATH is replaced whole where it is, by
// its plain, \\?\ or relative path alike, and nothing is left beside it.
TEST_F(AtomicFileTest, LongAndPrefixedTargetsAreReplacedWhereTheyAre) {
    const LongFolder folder(dir_.Path());
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.Path());
    const fs::path written = folder.Path() / "out.txt";
    const fs::path targets[] = {
        written,
        LongForm(written),
        written.lexically_relative(dir_.Path()),
    };
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        for (const bool earlier : {false, true}) {
            std::error_code ignored;
            fs::remove(LongForm(written), ignored);
            if (earlier) WriteFileBytes(LongForm(written), "earlier");
            try {
                WriteFileAtomically(target, "new");
            } catch (const FileWriteError& error) {
                ADD_FAILURE() << error.what();
            }
            EXPECT_EQ(ReadFileBytes(LongForm(written)), "new");
            EXPECT_EQ(LongFolderEntries(folder.Path()), std::vector<std::string>{"out.txt"});
        }
    }
    fs::current_path(previous);
}

#endif

}  // namespace
}  // namespace bramtolix
