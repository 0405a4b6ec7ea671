// The command line's catalogue, streamed from the element file on several
// threads (WriteItemCatalogue with a ReadOnlyFile, ItemNamesExport.h):
// - The calling thread hands the blocks of the item lists' records
//   (RecordBlocks, ElementItems.h) to the line builders, in the extraction's
//   order.
// - Each builder thread reads a block's records and turns them into their
//   lines, with a CatalogueLines of its own, noting the ID and the end of each
//   line; so does the calling thread while the block it waits for is not built
//   yet, so that one builder a processor but one keeps every processor busy.
//   A block is read by the thread that builds it, where its bytes are at hand.
// - The calling thread takes the blocks back in the order it handed them and
//   keeps the first line of each ID, exactly as one thread would; it reports
//   the others and writes the kept lines in large blocks, and whenever it
//   would wait for a builder.
// At most a few blocks are read and not yet taken back, so the memory stays at
// a megabyte or two, whatever the file. The window does not come here: its
// export runs on its own thread alone (ItemCatalogue.cpp).
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "CatalogueLines.h"
#include "IdSet.h"
#include "ItemNamesExport.h"
#include "ReadOnlyFile.h"
#include "ReaderFault.h"

namespace bramtolix {

namespace {

constexpr unsigned kMostThreads = 5;  // the calling thread and four builders
// The lines of the next records are looked up this far ahead.
constexpr size_t kPrefetchDistance = 8;

// One block of records on its way through the threads.
struct Job {
    RecordBlock block;
    // The block's records as read, in room that is not filled first: the
    // read fills it.
    std::unique_ptr<unsigned char[]> bytes;
    size_t room = 0;
    bool read = false;  // false: the file ended before the block did
    LineBuffer lines;
    std::vector<uint32_t> ids;   // each record's ID ...
    std::vector<uint32_t> ends;  // ... and where its line ends in `lines`
    std::exception_ptr failure;  // what stopped its builder
    bool built = false;          // guarded by the builders' mutex
};

void ReadAndBuild(CatalogueLines& lines, const ReadOnlyFile& elements, Job& job) {
    job.lines.Clear();
    job.ids.clear();
    job.ends.clear();
    if (job.room < job.block.Bytes()) {
        job.room = job.block.Bytes();
        job.bytes = std::make_unique_for_overwrite<unsigned char[]>(job.room);
    }
    job.read = elements.ReadBlockAt(job.block.position, job.bytes.get(), job.block.Bytes());
    if (!job.read) return;
    // The fields are read where they lie when they can be: a copy would be
    // read again at once, before its writes have landed.
    if (FieldsInPlace(job.block, job.bytes.get())) {
        for (int32_t index = 0; index < job.block.count; ++index) {
            const CatalogueFields fields = FieldsOf(job.block, job.bytes.get(), index);
            lines.Put(job.lines, fields, job.block.list);
            job.ids.push_back(fields.id);
            job.ends.push_back(static_cast<uint32_t>(job.lines.Size()));
        }
        return;
    }
    TElemList record;
    for (int32_t index = 0; index < job.block.count; ++index) {
        FillRecord(record, job.block, job.bytes.get(), index);
        lines.Put(job.lines, record);
        job.ids.push_back(record.id);
        job.ends.push_back(static_cast<uint32_t>(job.lines.Size()));
    }
}

// The threads that build the lines of the jobs handed to them, in the order
// handed. Dropping them stops them once their current job is built.
class LineBuilders {
  public:
    // As many threads as the system starts, up to `threads`: where it starts
    // none (a process limit reached), the calling thread builds every job.
    LineBuilders(const ReadOnlyFile& elements, unsigned threads) : elements_(elements) {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~LineBuilders() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        handed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    LineBuilders(const LineBuilders&) = delete;
    LineBuilders& operator=(const LineBuilders&) = delete;

    void Hand(Job& job) {
        {
            const std::lock_guard lock(mutex_);
            job.built = false;
            job.failure = nullptr;
            queue_.push_back(&job);
        }
        handed_.notify_one();
    }

    // Waits until `job` is built; meanwhile the calling thread builds jobs
    // still waiting, with `lines`, and when none waits, does `idle` once.
    template <typename Idle>
    void BuildUntilBuilt(const Job& job, std::optional<CatalogueLines>& lines, Idle&& idle) {
        std::unique_lock lock(mutex_);
        bool idled = false;
        while (!job.built) {
            if (!queue_.empty()) {
                BuildFirstWaiting(lock, lines);
            } else if (!idled) {
                idled = true;
                lock.unlock();
                idle();
                lock.lock();
            } else {
                built_.wait(lock);
            }
        }
    }

  private:
    void Work() {
        std::optional<CatalogueLines> lines;  // made by the thread that uses it
        std::unique_lock lock(mutex_);
        for (;;) {
            handed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            BuildFirstWaiting(lock, lines);
        }
    }

    // Takes the first job waiting and builds it, without the lock meanwhile;
    // what stops the building stays with the job.
    void BuildFirstWaiting(std::unique_lock<std::mutex>& lock,
                           std::optional<CatalogueLines>& lines) {
        Job& job = *queue_.front();
        queue_.pop_front();
        lock.unlock();
        try {
            if (!lines) lines.emplace();
            ReadAndBuild(*lines, elements_, job);
        } catch (...) {
            job.failure = std::current_exception();
        }
        lock.lock();
        job.built = true;
        built_.notify_all();
    }

    const ReadOnlyFile& elements_;
    std::mutex mutex_;
    std::condition_variable handed_;
    std::condition_variable built_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The calling thread's part: the IDs written so far, the duplicates skipped
// and the block of kept lines not yet written.
class KeptLines {
  public:
    // The block's memory is taken once, whole.
    KeptLines(ByteSink& file, size_t records) : file_(file), writtenIds_(records) {
        block_.Room(kCatalogueBlockBytes);
    }

    // The lines of a built job, in order: the first of each ID is kept. False,
    // after the message that names the list, when the block was not read.
    bool Take(Job& job, MessageSink& messages) {
        if (job.failure) std::rethrow_exception(job.failure);
        if (!job.read) {
            messages.ShowMessage(
                ReaderFault{ReaderFault::Kind::EndsEarly, job.block.list}.Message());
            return false;
        }
        const std::string_view lines = job.lines.View();
        size_t keptFrom = 0;  // the first kept line not yet copied
        size_t lineStart = 0;
        TElemList duplicate;
        for (size_t k = 0; k < job.ids.size(); ++k) {
            if (k + kPrefetchDistance < job.ids.size()) {
                writtenIds_.Prefetch(job.ids[k + kPrefetchDistance]);
            }
            const size_t lineEnd = job.ends[k];
            if (writtenIds_.Insert(job.ids[k])) {
                ++summary_.linesWritten;
            } else {
                Keep(lines.substr(keptFrom, lineStart - keptFrom));
                keptFrom = lineEnd;
                FillRecord(duplicate, job.block, job.bytes.get(), static_cast<int32_t>(k));
                ReportDuplicate(summary_, duplicate);
            }
            lineStart = lineEnd;
        }
        Keep(lines.substr(keptFrom, lineStart - keptFrom));
        return true;
    }

    // Writes the lines kept so far.
    void WriteBlock() {
        if (block_.Size() == 0) return;
        file_.Write(block_.View());
        block_.Clear();
    }

    ExportSummary Finish() {
        WriteBlock();
        return std::move(summary_);
    }

  private:
    // The block is written before it would grow past its size.
    void Keep(std::string_view lines) {
        if (block_.Size() + lines.size() > kCatalogueBlockBytes) WriteBlock();
        block_.Append(lines);
    }

    ByteSink& file_;
    IdSet writtenIds_;
    LineBuffer block_;
    ExportSummary summary_;
};

// One builder a processor but the calling thread's, which builds lines too
// while it waits for a job; one builder at least.
unsigned BuilderCount() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, kMostThreads) - 1;
}

}  // namespace

std::optional<ExportSummary> WriteItemCatalogue(ReadOnlyFile& elements, const ElementLayout& layout,
                                                ByteSink& file, MessageSink& messages) {
    const std::vector<RecordBlock> blocks = RecordBlocks(layout, &ItemListNumbers());
    size_t records = 0;
    for (const RecordBlock& block : blocks) records += static_cast<size_t>(block.count);
    KeptLines kept(file, records);
    if (blocks.empty()) return kept.Finish();

    std::optional<CatalogueLines> lines;  // for the jobs this thread builds
    const unsigned builderCount = BuilderCount();
    // Enough blocks on their way that no builder waits for another, nor runs
    // out of work while this thread writes a block of lines (a megabyte takes
    // the system about as long as building four blocks).
    std::vector<Job> jobs(std::min<size_t>(blocks.size(), 4 * builderCount + 4));
    LineBuilders builders(elements, builderCount);  // stopped before the jobs go
    const auto takeBack = [&](size_t i) {
        Job& job = jobs[i % jobs.size()];
        // A wait is spent writing: so the lines are on their way sooner, and
        // little is left to write after the last block.
        builders.BuildUntilBuilt(job, lines, [&] { kept.WriteBlock(); });
        return kept.Take(job, messages);
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i >= jobs.size() && !takeBack(i - jobs.size())) return std::nullopt;
        Job& job = jobs[i % jobs.size()];
        job.block = blocks[i];
        builders.Hand(job);
    }
    // The last jobs' lines are written as each comes back, while the builders
    // build the others, so that little is left to write at the end.
    for (size_t i = blocks.size() - jobs.size(); i < blocks.size(); ++i) {
        if (!takeBack(i)) return std::nullopt;
        kept.WriteBlock();
    }
    return kept.Finish();
}

}  // namespace bramtolix
