// Reads arbitrary bytes as an element file three ways: the command line's
// export (which streams the item lists into the catalogue), the window's export
// (which loads every record first) and the command line's dump. They must
// agree: the same success, the same catalogue bytes, the same messages (the
// command line prints each followed by a line break), and dump's lines must
// describe exactly the records the window loaded.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "DumpedRecord.h"
#include "ElemLang.h"
#include "ItemNamesExport.h"
#include "MessageSink.h"
#include "ScratchFolder.h"
#include "Utf.h"

using namespace bramtolix;
using namespace bramtolix::fuzzing;

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunCommandLine(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The window's messages as the command line prints them: each in UTF-8,
// followed by a line break.
class PrintedMessages : public MessageSink {
  public:
    void ShowMessage(const std::u16string& text) override { Add(ToUtf8(text)); }
    void Add(std::string_view text) { lines_.append(text).push_back('\n'); }
    const std::string& Lines() const { return lines_; }

  private:
    std::string lines_;
};

struct WindowRun {
    bool written = false;
    PrintedMessages messages;
    TElemItems items;
};

// The Generate button's export. An error that reaches the window is shown
// with its own text, as the command line prints it.
WindowRun RunWindowExport(const fs::path& elements, const fs::path& catalogue) {
    WindowRun run;
    try {
        run.written =
            ExportItemNames(FromUtf8(elements.string()), catalogue, run.items, run.messages);
    } catch (const std::exception& error) {
        run.messages.Add(error.what());
    }
    return run;
}

std::optional<std::string> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<fs::path> FolderEntries(const fs::path& folder) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path());
    return entries;
}

// True when dump's standard output is one line a loaded record, in order.
bool DumpShows(const std::string& out, const TElemItems& items) {
    if (!out.empty() && out.back() != '\n') return false;
    size_t start = 0;
    for (const TElemList& record : items) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) return false;
        const auto dumped = ReadDumpLine(std::string_view(out).substr(start, end - start));
        if (!dumped || !Describes(*dumped, record)) return false;
        start = end + 1;
    }
    return start == out.size();
}

// The window's message lines as the command line prints them about `file`:
// each line after "bramtolix-cli: FILE: ".
std::string AboutFile(const fs::path& file, const std::string& lines) {
    const std::string prefix = MessagePrefix(file.string());
    std::string text;
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = lines.find('\n', start);
        const size_t next = end == std::string::npos ? lines.size() : end + 1;
        text += prefix + lines.substr(start, next - start);
        start = next;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CreateElemLang();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder folder;
    const fs::path elements = folder / "elements.data";
    const fs::path cliCatalogue = folder / "cli-items.txt";
    const fs::path windowCatalogue = folder / "window-items.txt";
    WriteInputFile(elements, data, size);

    const CliRun cli = RunCommandLine({"export", elements.string(), "-o", cliCatalogue.string()});
    const WindowRun window = RunWindowExport(elements, windowCatalogue);
    const CliRun dump = RunCommandLine({"dump", elements.string()});

    // The same answer; a refused file leaves no records behind.
    if (cli.status != 0 && cli.status != 1) __builtin_trap();
    if ((cli.status == 0) != window.written) __builtin_trap();
    if (!window.written && !window.items.empty()) __builtin_trap();

    // The same catalogue, written exactly when the export succeeded, and no
    // temporary file left beside it.
    const std::optional<std::string> cliBytes = FileBytes(cliCatalogue);
    if (cliBytes != FileBytes(windowCatalogue)) __builtin_trap();
    if (cliBytes.has_value() != window.written) __builtin_trap();
    std::set<fs::path> expectedEntries{elements};
    if (window.written) expectedEntries.insert({cliCatalogue, windowCatalogue});
    if (FolderEntries(folder.Path()) != expectedEntries) __builtin_trap();

    // The same messages: the summary on standard output, a refusal on
    // standard error after the file's name.
    const std::string& shown = window.messages.Lines();
    const std::string refusal = AboutFile(elements, shown);
    if (window.written && (cli.out != shown || !cli.err.empty())) __builtin_trap();
    if (!window.written && (cli.err != refusal || !cli.out.empty())) __builtin_trap();

    // Dump lists exactly the records the window loaded, or refuses the file
    // with the same messages.
    if (dump.status != (window.written ? 0 : 1)) __builtin_trap();
    if (window.written && (!dump.err.empty() || !DumpShows(dump.out, window.items))) {
        __builtin_trap();
    }
    if (!window.written && (dump.err != refusal || !dump.out.empty())) __builtin_trap();

    fs::remove(cliCatalogue);
    fs::remove(windowCatalogue);
    return 0;
}
