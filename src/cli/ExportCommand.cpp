#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "Cli.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "ItemNamesExport.h"
#include "MessageLines.h"
#include "ScratchFile.h"
#include "Utf.h"

namespace bramtolix {

// bench/run-bench computes the export's memory target with this size.
static_assert(sizeof(TElemList) == 672);

namespace {

// `head`, then every line of the duplicate report, streamed from where the
// report keeps it.
void PrintWithReport(std::ostream& out, const std::u16string& head, const ExportSummary& summary) {
    out << ToUtf8(head);
    summary.duplicates.CopyTo([&out](std::string_view block) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    });
    out << '\n';
}

// Copies what `file` holds to `out`.
void CopyOut(const ScratchFile& file, std::ostream& out) {
    file.ForEachBlock([&out](std::string_view block) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        return true;
    });
}

// The export's lines of FILE given to `lines`, with no file replaced; nothing
// after the messages that say why went to `err`.
std::optional<ExportSummary> StreamInto(const CommandLine& command, ByteSink& lines,
                                        std::ostream& err) {
    MessageLines messages;
    std::optional<ExportSummary> summary =
        StreamItemNames(PathFromArgument(command.file), lines, messages);
    if (!summary) messages.PrintTo(err, MessagePrefix(command.file));
    return summary;
}

// export -o -: the catalogue is kept in a file without a name until it is
// whole, so a refused or changing file prints none of it.
int ExportToStandardOutput(const CommandLine& command, std::ostream& out, std::ostream& err) {
    ScratchFile catalogue;
    const std::optional<ExportSummary> summary = StreamInto(command, catalogue, err);
    if (!summary) return kExitFailure;
    CopyOut(catalogue, out);
    if (!command.quiet) PrintWithReport(err, SkippedHead(*summary), *summary);
    return kExitSuccess;
}

}  // namespace

int RunCheck(const CommandLine& command, std::ostream& out, std::ostream& err) {
    DiscardedBytes nowhere;
    const std::optional<ExportSummary> summary = StreamInto(command, nowhere, err);
    if (!summary) return kExitFailure;
    out << MessagePrefix(command.file) << "items: " << summary->linesWritten << '\n';
    PrintWithReport(out, SkippedHead(*summary), *summary);
    return kExitSuccess;
}

int RunExport(const CommandLine& command, std::ostream& out, std::ostream& err) {
    if (command.output == "-") return ExportToStandardOutput(command, out, err);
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
        PrintWithReport(out, SummaryHead(CatalogueFolderText(outputFile), *summary), *summary);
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
