#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "Cli.h"
#include "Commands.h"
#include "InputFile.h"
#include "ItemNamesExport.h"
#include "MessageLines.h"
#include "Utf.h"

namespace bramtolix {

// bench/run-bench computes the export's memory target with this size.
static_assert(sizeof(TElemList) == 672);

namespace {

// The catalogue replaces a file by renaming a new one over it: a device, a
// pipe or a folder at that path must not be replaced.
bool IsFileOrNothing(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace

int RunExport(const CommandLine& command, std::ostream& out, std::ostream& err) {
    const std::string output = command.output.value_or(kCatalogueFileName);
    const auto outputFile = std::filesystem::absolute(PathFromUtf8(output));
    if (!IsFileOrNothing(outputFile)) {
        err << "Cannot write \"" << output << "\": not a regular file\n";
        return kExitFailure;
    }
    MessageLines messages;
    try {
        // The item lists' records go straight into the catalogue: the same
        // catalogue as the window's, without holding the records.
        const bool written = StreamItemNames(FromUtf8(command.file), outputFile, messages);
        messages.PrintTo(written ? out : err);
        if (written) return kExitSuccess;
        // The core stays silent only for a file that has gone since its check.
        if (messages.Empty()) {
            err << "No catalogue written: \"" << command.file << "\" could not be read\n";
        }
        return kExitFailure;
    } catch (const FileWriteError& error) {
        err << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace bramtolix
