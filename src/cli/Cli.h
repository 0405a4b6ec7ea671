#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>

namespace bramtolix {

// Exit statuses of the command-line tool.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure =
    1;  // a missing, refused or unreadable file, a failed write: nothing replaced
constexpr int kExitUsage = 2;              // wrong arguments
constexpr int kExitWrittenUnreported = 3;  // the catalogue was written, its summary not printed
constexpr int kExitDifferences = 4;        // diff --exit-code: the catalogues differ

// How every message about a file begins, so that a cron mail or a script's
// log says which file: "bramtolix-cli: PATH: ", the path as given.
std::string MessagePrefix(const std::string& path);

// Runs the tool with the arguments after the program's name, writing
// results to `out` and messages to `err`; answers the exit status. The
// language table must exist (CreateElemLang).
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// For the tool started with no arguments in a console window of its own (a
// double click in Explorer), which closes the moment the tool ends: prints
// the help and a prompt, waits for `waitForKey` and answers 0.
int RunInOwnConsole(std::ostream& out, const std::function<void()>& waitForKey);

}  // namespace bramtolix
