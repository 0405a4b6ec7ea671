#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <new>
#include <thread>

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

// `count` items of list 4 whose names start with `prefix`, and as many of
// list 7 after them: a scan of one file read with another's records gives
// lines of neither.
std::string ItemFile(const std::u16string& prefix, int count, uint32_t firstId) {
    ElementFileBuilder file(kVersion);
    for (int i = 0; i < count; ++i) {
        const std::u16string name = prefix + DecimalText(i);
        file.AddRecord(4, file.Record(4, firstId + i).Utf16At(kList4Name, name));
        file.AddRecord(7, file.Record(7, firstId + count + i).Utf16At(12, name));
    }
    return file.Build();
}

// Keeps renaming a fresh copy of one of two element files over the same
// name, as a deployment does, until stopped.
class Deployer {
  public:
    Deployer(const fs::path& target, const fs::path& first, const fs::path& second)
        : thread_([=, this] {
              const fs::path staged = target.parent_path() / "staged";
              for (int turn = 0; !stop_; ++turn) {
                  fs::copy_file(turn % 2 ? second : first, staged);
                  fs::rename(staged, target);
              }
          }) {}
    ~Deployer() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Data files are deployed by rename while exports run: every export gives the
// catalogue of exactly one of the files, never a mix of the two.
TEST(ExportUnderChangeTest, AFileReplacedByRenameIsNeverMixedWithAnother) {
    const TempDir dir;
    WriteFileBytes(dir / "a.data", ItemFile(u"A", 3, 1));
    WriteFileBytes(dir / "b.data", ItemFile(u"Bee", 1, 100));
    RecordingMessages messages;
    TElemItems items;
    ASSERT_TRUE(StreamItemNames(TypedElementPath(FromUtf8((dir / "a.data").string())),
                                dir / "a.txt", messages));
    ASSERT_TRUE(StreamItemNames(TypedElementPath(FromUtf8((dir / "b.data").string())),
                                dir / "b.txt", messages));
    const std::string catalogues[] = {ReadFileBytes(dir / "a.txt"), ReadFileBytes(dir / "b.txt")};
    fs::copy_file(dir / "a.data", dir / "e.data");

    const std::u16string typed = FromUtf8((dir / "e.data").string());
    int exports = 0;
    int mixed = 0;
    {
        const Deployer deployer(dir / "e.data", dir / "a.data", dir / "b.data");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            const bool window = exports % 2 == 1;
            const bool written =
                window ? ExportItemNames(typed, dir / "out.txt", items, messages)
                       : StreamItemNames(TypedElementPath(typed), dir / "out.txt", messages)
                             .has_value();
            ++exports;
            const std::string catalogue = ReadFileBytes(dir / "out.txt");
            if (!written || (catalogue != catalogues[0] && catalogue != catalogues[1])) ++mixed;
        }
    }
    EXPECT_GT(exports, 10);
    EXPECT_EQ(mixed, 0) << "of " << exports << " exports";
}

// Ends a process with `signal` after `delay` (a zero delay would disarm the
// timer: one nanosecond is the least).
void SignalAfter(int signal, std::chrono::microseconds delay) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signal;
    timer_t timer{};
    timer_create(CLOCK_MONOTONIC, &event, &timer);
    itimerspec when{};
    when.it_value.tv_sec = delay.count() / 1'000'000;
    when.it_value.tv_nsec = std::max<long>(1, delay.count() % 1'000'000 * 1000);
    timer_settime(timer, 0, &when, nullptr);
}

// An export stopped by a signal at any moment leaves the folder with the
// earlier catalogue as it was, or the new one whole, and nothing else.
TEST(ExportUnderChangeTest, AnInterruptedExportLeavesNoDebris) {
    const TempDir dir;
    WriteFileBytes(dir / "e.data", ItemFile(u"Name with some length ", 6000, 1));
    fs::create_directory(dir / "out");
    const fs::path catalogue = dir / "out" / kCatalogueFileName;
    const std::u16string typed = FromUtf8((dir / "e.data").string());
    RecordingMessages messages;
    ASSERT_TRUE(StreamItemNames(TypedElementPath(typed), catalogue, messages));
    const std::string whole = ReadFileBytes(catalogue);

    int interrupted = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const int delay : {0, 300, 1000, 3000, 10'000, 30'000}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(delay) +
                         " us");
            WriteFileBytes(catalogue, "earlier\r\n");
            const ChildAnswer answer = RunInChild([&] {
                RecordingMessages quiet;
                SignalAfter(signal, std::chrono::microseconds(delay));
                StreamItemNames(TypedElementPath(typed), catalogue, quiet);
                pause();  // the signal ends the child here at the latest
                return ChildAnswer{0, ""};
            });
            EXPECT_EQ(answer.signal, signal);
            const std::string left = ReadFileBytes(catalogue);
            EXPECT_TRUE(left == "earlier\r\n" || left == whole) << left.substr(0, 80);
            interrupted += left == "earlier\r\n";
            EXPECT_EQ(FolderEntries(dir / "out"), std::vector<std::string>{kCatalogueFileName});
        }
    }
    EXPECT_GT(interrupted, 0) << "no signal came before the export had finished";
}

// Under a process limit that lets the export start no thread (a tight ulimit
// in a cron job), the calling thread builds every line itself: the same
// catalogue, no crash.
TEST(ExportUnderChangeTest, AnExportThatMayStartNoThreadWritesTheSameCatalogue) {
    if (!RunningAsRoot()) GTEST_SKIP() << "needs root, to become a user whose process limit is set";
    const TempDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    WriteFileBytes(dir / "e.data", ItemFile(u"Name ", 3000, 1));
    fs::permissions(dir / "e.data", fs::perms::all);
    const std::u16string typed = FromUtf8((dir / "e.data").string());
    RecordingMessages messages;
    ASSERT_TRUE(StreamItemNames(TypedElementPath(typed), dir / "expected.txt", messages));

    const fs::path catalogue = dir / kCatalogueFileName;
    const ChildAnswer answer = RunAsOtherUser([&] {
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return ChildAnswer{254, "no process limit"};
        try {
            std::thread([] {}).join();
            return ChildAnswer{253, "a thread was started despite the limit"};
        } catch (const std::system_error&) {
        }
        RecordingMessages quiet;
        if (!StreamItemNames(TypedElementPath(typed), catalogue, quiet)) return ChildAnswer{1, ""};
        return ChildAnswer{0, ReadFileBytes(catalogue)};
    });
    EXPECT_EQ(answer.signal, 0);
    EXPECT_EQ(answer.status, 0) << answer.text;
    EXPECT_EQ(answer.text, ReadFileBytes(dir / "expected.txt"));
}

// The window's export holds every named record of the file: memory that
// runs out there (here a limit on the child's address space) ends it with
// std::bad_alloc, which the window shows as "Out of memory", and nothing is
// replaced. Before, the load left records out and the export ended without
// a word.
TEST(ExportUnderChangeTest, TheWindowsExportOutOfMemoryReplacesNothingAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#endif
    const TempDir dir;
    // 100,000 records of lists 1 and 2 take 8 MB in the file and 67 MB loaded.
    ElementFileBuilder(kVersion).AddRecords(1, 50'000).AddRecords(2, 50'000).WriteTo(dir /
                                                                                     "e.data");
    WriteFileBytes(dir / "out.txt", "earlier\r\n");
    const std::u16string typed = FromUtf8((dir / "e.data").string());
    const ChildAnswer answer = RunInChild([&] {
        // The memory that earlier tests of this process freed goes back to
        // the system first: the limit must leave the load 40 MB, not 40 MB
        // and whatever the heap still holds.
        malloc_trim(0);
        std::ifstream statm("/proc/self/statm");
        size_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (40 << 20);
        const rlimit addressSpace{limit, limit};
        if (setrlimit(RLIMIT_AS, &addressSpace) != 0) return ChildAnswer{254, "no limit"};
        RecordingMessages quiet;
        TElemItems items;
        try {
            const bool written = ExportItemNames(typed, dir / "out.txt", items, quiet);
            return ChildAnswer{1, written ? "written" : "not written, without an error"};
        } catch (const std::bad_alloc&) {
            return ChildAnswer{items.empty() && quiet.texts.empty() ? 0 : 2, "bad_alloc"};
        }
    });
    EXPECT_EQ(answer.status, 0) << answer.text;
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "earlier\r\n");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"e.data", "out.txt"}));
}

}  // namespace
}  // namespace bramtolix
