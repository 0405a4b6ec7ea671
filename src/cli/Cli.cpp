/*
 * Runs the command-line tool. RunCli parses the arguments, answering a UsageError with the usage
 * text and status 2. It then dispatches through RunCommand and passes the status through
 * CheckWritten, which turns output that could not be written into status 1. Any exception a
 * command raises becomes one message line beginning with MessagePrefix, plus status 1.
 * RunInOwnConsole serves a start with no arguments from a console window that would close at once.
 */
#include "Cli.h"

#include <exception>
#include <new>

#include "ColumnRoute.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "FileError.h"

namespace bramtolix {

namespace {

constexpr const char* kProgram = "bramtolix-cli";

constexpr const char* kUsage =
    "usage: bramtolix-cli info [--json] FILE | dump FILE | check FILE | "
    "export [-q] FILE [-o OUT|-] |\n"
    "       diff [--json] [--exit-code] OLD NEW | --help | --version\n";

constexpr const char* kHelp =
    "bramtolix-cli: reads a game's element file (elements.data) and writes the item\n"
    "catalogue items_ext.txt for the personal cabinet.\n"
    "\n"
    "  info [--json] FILE    the file's version, list count and, per list, its start,\n"
    "                        record count and record size; the file is only scanned\n"
    "  dump FILE             every named record, one JSON object a line: list,\n"
    "                        numinlist, offset, id, show_level, name, icon (hex)\n"
    "  check FILE            reads and checks FILE as the export does and writes\n"
    "                        nothing: the number of items and the IDs the catalogue\n"
    "                        would skip, or the export's message and status 1\n"
    "  export FILE [-o OUT]  writes the catalogue to OUT (default: items_ext.txt in the\n"
    "                        current folder) and prints the summary; an earlier OUT is\n"
    "                        replaced only when the new one is complete, and never when\n"
    "                        FILE changed while it was read. With -o -, the catalogue\n"
    "                        goes to standard output once it is whole, the summary to\n"
    "                        standard error\n"
    "    -q, --quiet         prints nothing when the catalogue was written (for cron);\n"
    "                        errors are printed as always\n"
    "  diff OLD NEW          what NEW changes in the cabinet against OLD; each is an\n"
    "                        element file or a catalogue (told by its content; an\n"
    "                        empty file is an empty catalogue). A summary line, then\n"
    "                        by kind and ID: added and removed items, changed names,\n"
    "                        icons and lists, and the added or renamed items whose new\n"
    "                        names have colour codes that make ill-formed tags\n"
    "    --json              one JSON object a line, the summary first\n"
    "    --exit-code         status 4 when there are differences, 0 when none\n"
    "  --help                this text\n"
    "  --version             the tool's version, and the route its text columns take\n"
    "                        (plain, sse2 or avx512: the best the processor has, or\n"
    "                        the one the environment variable BRAMTOLIX_ROUTE names)\n"
    "\n"
    "Every message about a file begins with \"bramtolix-cli: \" and the file's path.\n"
    "Exit status: 0 done; 1 a missing, refused or unreadable file or a failed write,\n"
    "with the message on standard error and nothing replaced; 2 wrong usage; 3 the\n"
    "catalogue was written but its summary could not be printed; 4 diff --exit-code\n"
    "found differences.\n"
    "\n"
    "Examples:\n"
    "  bramtolix-cli export -q /srv/game/data/elements.data -o "
    "/var/www/cabinet/items_ext.txt\n"
    "  bramtolix-cli check /srv/game/new/elements.data && mv /srv/game/new/elements.data "
    "/srv/game/data/\n"
    "  bramtolix-cli export /srv/game/data/elements.data -o - | gzip > items_ext.txt.gz\n"
    "  bramtolix-cli diff /var/www/cabinet/items_ext.txt /srv/game/new/elements.data\n";

// Help and Version write their text themselves; each other command goes to its handler, which
// answers the exit status.
int RunCommand(const CommandLine& command, std::ostream& out, std::ostream& err) {
    switch (command.command) {
        case CommandName::Help:
            out << kHelp;
            return kExitSuccess;
        case CommandName::Version:
            out << kProgram << ' ' << BRAMTOLIX_VERSION << "\nroute: " << ColumnRouteDescription()
                << '\n';
            return kExitSuccess;
        case CommandName::Info:
            return RunInfo(command, out, err);
        case CommandName::Dump:
            return RunDump(command, out, err);
        case CommandName::Export:
            return RunExport(command, out, err);
        case CommandName::Check:
            return RunCheck(command, out, err);
        case CommandName::Diff:
            return RunDiff(command, out, err);
    }
    // Reached only for a CommandName value outside the listed cases.
    return kExitUsage;
}

// Output that could not be written (a full disk behind a redirection, say)
// must not end as a success.
int CheckWritten(int status, std::ostream& out, std::ostream& err) {
    // Only statuses that claim success (0, or 4 from diff) are checked. Failure, usage and status
    // 3 already report a problem and pass unchanged.
    if (status != kExitSuccess && status != kExitDifferences) return status;
    // Flushing brings a buffered write error into the stream state now, so status 4 over a failing
    // stream becomes 1 with this message.
    out.flush();
    if (out) return status;
    err << kProgram << ": cannot write the output\n";
    return kExitFailure;
}

}  // namespace

// The path goes through PathFromArgument and ShownPath, so it reads as in the other messages.
std::string MessagePrefix(const std::string& path) {
    // Shown as the messages show paths: bytes that are no UTF-8 replaced.
    return std::string(kProgram) + ": " + ShownPath(PathFromArgument(path).path) + ": ";
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    CommandLine command;
    try {
        // Parsing has its own try, so a usage error is reported before any file is touched and
        // without command.file.
        command = ParseCommandLine(args);
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.what() << '\n' << kUsage;
        return kExitUsage;
    }
    try {
        return CheckWritten(RunCommand(command, out, err), out, err);
    } catch (const std::bad_alloc&) {
        err << MessagePrefix(command.file) << "out of memory\n";
        return kExitFailure;
    } catch (const FileWriteError& error) {
        // The files' errors name the file and the system's reason; a write's
        // is OUT (or a folder on its way).
        err << MessagePrefix(ShownPath(error.Path())) << error.what() << '\n';
        return kExitFailure;
    } catch (const std::exception& error) {
        err << MessagePrefix(command.file) << error.what() << '\n';
        return kExitFailure;
    }
}

int RunInOwnConsole(std::ostream& out, const std::function<void()>& waitForKey) {
    // The flush makes the prompt visible before waitForKey blocks.
    out << kHelp << "\nThis is a command-line tool: run it from a command prompt. The window is\n"
        << "bramtolix.exe.\n\nPress any key to close this window." << std::flush;
    waitForKey();
    // Ends the prompt's line after the key press.
    out << '\n';
    return kExitSuccess;
}

}  // namespace bramtolix
