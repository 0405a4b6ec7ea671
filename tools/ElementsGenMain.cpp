// elements-gen: writes a synthetic element file for trying the tool and for
// the benchmark.
#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "ElementsGenerator.h"

namespace {

// This text is printed for --help and again after every argument error or refused option.
constexpr const char* kUsage =
    "usage: elements-gen [--version V] [--seed S] [--small | --size-mb N] [--dense-talk-mb N]\n"
    "                    [--profile usual|hard] [--duplicates PERCENT] -o OUT\n"
    "  --version V   a supported version byte (default 156)\n"
    "  --seed S      the same seed gives the same file (default 1)\n"
    "  --small       a few records a list (the default)\n"
    "  --size-mb N   about N MiB (1 to 1024): item lists with thousands of records\n"
    "  --dense-talk-mb N\n"
    "                list 59 holds about N MiB (1 to 1024) of empty text blocks, the\n"
    "                densest walk of the layout scan\n"
    "  --profile P   the item lists' texts: usual (the default) as the game's files\n"
    "                hold them, hard to ask the most of the catalogue's columns (names\n"
    "                dense with colour codes and escapes, nearly every icon distinct)\n"
    "  --duplicates PERCENT\n"
    "                about this share of the records repeat an earlier record's ID (at\n"
    "                100 all share one ID): the duplicate report at its largest\n";

// The options start at GeneratorOptions' defaults; output stays empty until -o is given, and an
// empty output is refused.
struct Arguments {
    bramtolix::GeneratorOptions options;
    std::string output;
};

// A separate type lets main tell parse errors apart from other runtime_errors and answer them with
// status 2.
class ArgumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <typename Number>
Number ParseNumber(std::string_view option, std::string_view text) {
    Number value{};
    // from_chars must consume the whole text: "12x" stops before 'x', and "", "+5", " 5" and
    // values that overflow Number all fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw ArgumentError(std::string(option) + " needs a number, not \"" + std::string(text) +
                            "\"");
    }
    return value;
}

bramtolix::TextProfile ParseProfile(std::string_view text) {
    if (text == "usual") return bramtolix::TextProfile::Usual;
    if (text == "hard") return bramtolix::TextProfile::Hard;
    throw ArgumentError("--profile is usual or hard, not \"" + std::string(text) + "\"");
}

// Options are read left to right, and a repeated option keeps its last value. value() moves i past
// the argument it takes, so a value is never read as an option. --small sets only a flag, because
// sizeMb is already 0 by default; it is checked against --size-mb after the loop, so their order
// does not matter.
Arguments ParseArguments(int argc, char** argv) {
    Arguments arguments;
    bool small = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const auto value = [&]() -> std::string_view {
            // An option given as the last argument has nothing to take as its value.
            if (i + 1 >= argc) throw ArgumentError(std::string(option) + " needs a value");
            return argv[++i];
        };
        if (option == "--version") {
            arguments.options.version = ParseNumber<int>(option, value());
        } else if (option == "--seed") {
            arguments.options.seed = ParseNumber<uint64_t>(option, value());
        } else if (option == "--small") {
            small = true;
        } else if (option == "--size-mb") {
            arguments.options.sizeMb = ParseNumber<int>(option, value());
            if (arguments.options.sizeMb < 1) throw ArgumentError("--size-mb must be at least 1");
        } else if (option == "--dense-talk-mb") {
            arguments.options.denseTalkMb = ParseNumber<int>(option, value());
            if (arguments.options.denseTalkMb < 1) {
                throw ArgumentError("--dense-talk-mb must be at least 1");
            }
        } else if (option == "--duplicates") {
            arguments.options.duplicatePercent = ParseNumber<int>(option, value());
            if (arguments.options.duplicatePercent < 0 ||
                arguments.options.duplicatePercent > 100) {
                throw ArgumentError("--duplicates is a percentage, 0 to 100");
            }
        } else if (option == "--profile") {
            arguments.options.profile = ParseProfile(value());
        } else if (option == "-o") {
            arguments.output = value();
        } else {
            throw ArgumentError("unknown option \"" + std::string(option) + "\"");
        }
    }
    if (small && arguments.options.sizeMb > 0) {
        throw ArgumentError("--small and --size-mb exclude each other");
    }
    if (arguments.output.empty()) throw ArgumentError("-o OUT is needed");
    return arguments;
}

}  // namespace

// The exit status is 0 on success or --help, 2 for bad arguments or options the generator refuses
// with invalid_argument, and 1 for any other exception, such as a failed write. --help counts only
// as the sole argument; next to other arguments it is an unknown option.
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    Arguments arguments;
    try {
        arguments = ParseArguments(argc, argv);
    } catch (const ArgumentError& error) {
        std::cerr << "elements-gen: " << error.what() << '\n' << kUsage;
        return 2;
    }
    try {
        // The output's bytes are copied into a u8string, so the path is read as UTF-8 rather than
        // in the platform's narrow encoding.
        bramtolix::GenerateElementFile(arguments.options)
            .WriteTo(std::filesystem::path(
                std::u8string(arguments.output.begin(), arguments.output.end())));
    } catch (const std::invalid_argument& error) {
        std::cerr << "elements-gen: " << error.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "elements-gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
