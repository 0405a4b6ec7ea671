/*
 * Turns the arguments after the program's name into one CommandLine, or throws UsageError saying
 * what is wrong. ParseCommandLine settles help and --version first, then looks up the command word
 * in kCommands and walks the remaining arguments once. Before "--", words starting with '-' go to
 * TakeOption, which checks that the option belongs to the command; all other words are collected
 * as files. Diff hands its files to WithTwoFiles, and every other command must end with exactly
 * one non-empty file.
 */
#include "CommandLine.h"

#include <algorithm>
#include <vector>

namespace bramtolix {

namespace {

struct CommandWord {
    const char* word;
    CommandName command;
};

// Help and Version are not listed here because ParseCommandLine handles them before this lookup.
constexpr CommandWord kCommands[] = {
    {"info", CommandName::Info},   {"dump", CommandName::Dump}, {"export", CommandName::Export},
    {"check", CommandName::Check}, {"diff", CommandName::Diff},
};

bool AsksForHelp(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

CommandName FindCommand(const std::string& word) {
    for (const CommandWord& known : kCommands) {
        if (word == known.word) return known.command;
    }
    throw UsageError("unknown command \"" + word + "\"");
}

// A lone "-" is not an option, so it is kept as a file name.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// `index` is shared with the caller's loop: -o moves it onto its value, so that value, even "-" or
// "-x", is taken as OUT and is not seen again as an argument.
void TakeOption(CommandLine& line, std::span<const std::string> args, size_t& index,
                const std::string& commandWord) {
    const std::string& option = args[index];
    const bool diff = line.command == CommandName::Diff;
    if (option == "--json" && (line.command == CommandName::Info || diff)) {
        line.json = true;
        return;
    }
    if (option == "-o" && line.command == CommandName::Export) {
        if (index + 1 >= args.size()) throw UsageError("-o needs a file name");
        if (line.output) throw UsageError("-o is given twice");
        line.output = args[++index];
        if (line.output->empty()) throw UsageError("-o needs a file name, not an empty one");
        return;
    }
    if ((option == "-q" || option == "--quiet") && line.command == CommandName::Export) {
        line.quiet = true;
        return;
    }
    if (option == "--exit-code" && diff) {
        line.exitCode = true;
        return;
    }
    throw UsageError("unknown option \"" + option + "\" for " + commandWord);
}

// diff OLD NEW.
CommandLine WithTwoFiles(CommandLine line, const std::vector<std::string>& files) {
    if (files.size() != 2)
        throw UsageError("diff takes two files, OLD and NEW, not " + std::to_string(files.size()));
    if (files[0].empty() || files[1].empty())
        throw UsageError("diff needs two files, not an empty name");
    line.file = files[0];
    line.newFile = files[1];
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> args) {
    // Help is checked across every argument before anything else, so "frob --help" gives the help
    // rather than an unknown-command error.
    if (AsksForHelp(args)) return CommandLine{};
    if (args.empty()) throw UsageError("no command given");
    if (args.front() == "--version") {
        if (args.size() > 1) throw UsageError("--version takes no arguments");
        CommandLine line;
        line.command = CommandName::Version;
        return line;
    }

    const std::string& commandWord = args.front();
    CommandLine line;
    line.command = FindCommand(commandWord);
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t index = 1; index < args.size(); ++index) {
        const std::string& arg = args[index];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(arg)) {
            TakeOption(line, args, index, commandWord);
        } else {
            files.push_back(arg);
        }
    }
    // Diff returns here, before the one-FILE checks below.
    if (line.command == CommandName::Diff) return WithTwoFiles(line, files);
    if (files.empty()) throw UsageError(commandWord + " needs a FILE");
    if (files.size() > 1)
        throw UsageError(commandWord + " takes one FILE, not " + std::to_string(files.size()));
    line.file = files.front();
    if (line.file.empty()) throw UsageError(commandWord + " needs a FILE, not an empty name");
    return line;
}

}  // namespace bramtolix
