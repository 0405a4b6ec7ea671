#include <filesystem>
#include <new>
#include <optional>

#include "Cli.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "ItemNamesExport.h"
#include "MessageLines.h"
#include "Utf.h"

namespace bramtolix {

// bench/run-bench computes the export's memory target with this size.
static_assert(sizeof(TElemList) == 672);

namespace {

// The summary as the window has it, but with every line of the duplicate
// report, streamed from where the report keeps it.
void PrintSummary(std::ostream& out, const std::filesystem::path& outputFile,
                  const ExportSummary& summary) {
    out << ToUtf8(SummaryHead(CatalogueFolderText(outputFile), summary));
    summary.duplicates.CopyTo([&out](std::string_view block) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    });
    out << '\n';
}

}  // namespace

int RunExport(const CommandLine& command, std::ostream& out, std::ostream& err) {
    const std::string output = command.output.value_or(kCatalogueFileName);
    const auto outputFile = AbsolutePath(PathFromArgument(output).path);
    MessageLines messages;
    // The item lists' records go straight into the catalogue: the same
    // catalogue as the window's, without holding the records. A failed write
    // (FileWriteError) reaches the caller with an earlier catalogue intact.
    const std::optional<ExportSummary> summary =
        StreamItemNames(PathFromArgument(command.file), outputFile, messages);
    if (!summary) {
        messages.PrintTo(err, MessagePrefix(command.file));
        return kExitFailure;
    }
    // The catalogue is in place: whatever fails from here on (memory, a
    // closed standard output) does not make the run a failed one.
    std::string reason;
    try {
        if (command.quiet) return kExitSuccess;
        messages.PrintTo(err, MessagePrefix(output));  // warnings of OUT only, after a success
        PrintSummary(out, outputFile, *summary);
        out.flush();
        if (out) return kExitSuccess;
    } catch (const std::bad_alloc&) {
        reason = " (out of memory)";
    } catch (const std::exception& error) {
        reason = std::string(" (") + error.what() + ")";
    }
    err << MessagePrefix(output) << "The catalogue was written to \"" << ShownPath(outputFile)
        << "\", but its summary could not be printed" << reason << "\n";
    return kExitWrittenUnreported;
}

}  // namespace bramtolix
