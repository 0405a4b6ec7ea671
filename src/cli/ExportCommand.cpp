#include <filesystem>

#include "Cli.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "ItemNamesExport.h"
#include "MessageLines.h"

namespace bramtolix {

// bench/run-bench computes the export's memory target with this size.
static_assert(sizeof(TElemList) == 672);

int RunExport(const CommandLine& command, std::ostream& out, std::ostream& err) {
    const std::string output = command.output.value_or(kCatalogueFileName);
    const auto outputFile = AbsolutePath(PathFromArgument(output).path);
    MessageLines messages;
    // The item lists' records go straight into the catalogue: the same
    // catalogue as the window's, without holding the records. A failed write
    // (FileWriteError) reaches the caller with an earlier catalogue intact.
    const bool written = StreamItemNames(PathFromArgument(command.file), outputFile, messages);
    if (!written) {
        messages.PrintTo(err);
        return kExitFailure;
    }
    messages.PrintTo(out);
    out.flush();
    if (out) return kExitSuccess;
    err << "The catalogue was written to \"" << ShownPath(outputFile)
        << "\", but its summary could not be printed\n";
    return kExitWrittenUnreported;
}

}  // namespace bramtolix
