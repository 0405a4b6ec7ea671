#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace bramtolix {

enum class CommandName { Help, Version, Info, Dump, Export, Check, Diff };

// One run of the command-line tool, as its arguments ask for it. Texts are
// UTF-8, as typed.
struct CommandLine {
    CommandName command = CommandName::Help;
    std::string file;                   // diff: OLD
    std::string newFile;                // diff: NEW
    bool json = false;                  // info --json, diff --json
    std::optional<std::string> output;  // export -o OUT; "-" for standard output
    bool quiet = false;                 // export --quiet: nothing printed on success
    bool exitCode = false;              // diff --exit-code: a status of its own for differences
};

// Wrong usage; what() says what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. "--help" anywhere asks for
// the help; "--" ends the options, so a file may be named "-x". An empty FILE
// or OUT, and an option given twice, are wrong usage. Throws UsageError.
CommandLine ParseCommandLine(std::span<const std::string> args);

}  // namespace bramtolix
