#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "CatalogueDiff.h"
#include "CatalogueSource.h"
#include "Cli.h"
#include "Commands.h"
#include "ElementPathArgument.h"
#include "JsonText.h"
#include "MessageLines.h"

namespace bramtolix {

namespace {

// Output is written in blocks of about this size.
constexpr size_t kOutputBlock = 1 << 20;

// The lines of the difference, built in blocks and written to a stream.
class DiffLines {
  public:
    DiffLines(std::ostream& out, bool json) : out_(out), json_(json) {}
    DiffLines(const DiffLines&) = delete;
    DiffLines& operator=(const DiffLines&) = delete;

    // The start of a line of `kind` about `id`.
    void Begin(const char* kind, uint32_t id) {
        if (json_) {
            text_ += "{\"kind\":\"";
            text_ += kind;
            text_ += "\",\"id\":" + std::to_string(id);
        } else {
            text_ += kind;
            text_ += ' ' + std::to_string(id);
        }
    }

    // A text field, quoted as JSON quotes it, in plain output too: a name
    // with a control character or a quote stays on its line and shows where
    // it ends. Plain output names the field when `labelled`.
    void Text(const char* field, std::string_view utf8, bool labelled = true) {
        Field(field, labelled);
        AppendJsonUtf8(text_, utf8);
    }
    void Number(const char* field, uint64_t value, bool labelled = true) {
        Field(field, labelled);
        text_ += std::to_string(value);
    }
    // The old and new values of a change: "old -> new" in plain output.
    void Change(std::string_view older, std::string_view newer) {
        Text("old", older, false);
        if (!json_) text_ += " ->";
        Text("new", newer, false);
    }
    void Change(uint32_t older, uint32_t newer) {
        Number("old", older, false);
        if (!json_) text_ += " ->";
        Number("new", newer, false);
    }
    // What is wrong with a name: a field of JSON, words after a colon in
    // plain output.
    void Fault(std::string_view words) {
        if (json_) {
            Text("fault", words);
            return;
        }
        text_ += ": ";
        text_ += words;
    }

    void End() {
        text_ += json_ ? "}\n" : "\n";
        if (text_.size() >= kOutputBlock) Flush();
    }

    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    // The count of each kind: "kind count, ..." or one JSON object.
    void Summary(std::initializer_list<std::pair<const char*, size_t>> counts) {
        if (json_) text_ += "{\"kind\":\"summary\"";
        for (const auto& [kind, count] : counts) {
            if (json_) {
                text_ += ",\"" + std::string(kind) + "\":" + std::to_string(count);
            } else {
                if (kind != counts.begin()->first) text_ += ", ";
                text_ += kind + (' ' + std::to_string(count));
            }
        }
        End();
    }

  private:
    void Field(const char* name, bool labelled) {
        if (!json_) {
            text_ += ' ';
            if (labelled) text_ += std::string(name) + ' ';
            return;
        }
        text_ += ",\"";
        text_ += name;
        text_ += "\":";
    }

    std::ostream& out_;
    bool json_;
    std::string text_;
};

// The first line: the count of each kind of change.
void PrintSummary(DiffLines& lines, const CatalogueDiff& diff) {
    lines.Summary({{"added", diff.added.size()},
                   {"removed", diff.removed.size()},
                   {"name", diff.names.size()},
                   {"icon", diff.icons.size()},
                   {"list", diff.lists.size()},
                   {"colour", diff.colours.size()}});
}

// A whole item, added or removed.
void PrintItems(DiffLines& lines, const char* kind, const CatalogueTable& table,
                const std::vector<uint32_t>& indexes) {
    for (const uint32_t index : indexes) {
        const CatalogueItem& item = table[index];
        lines.Begin(kind, item.id);
        lines.Text("name", table.Name(item));
        lines.Text("icon", table.Icon(item));
        lines.Number("list", item.list);
        lines.End();
    }
}

void PrintChanges(DiffLines& lines, const CatalogueTable& older, const CatalogueTable& newer,
                  const CatalogueDiff& diff) {
    for (const ItemPair pair : diff.names) {
        lines.Begin("name", newer[pair.newer].id);
        lines.Change(older.Name(older[pair.older]), newer.Name(newer[pair.newer]));
        lines.End();
    }
    for (const ItemPair pair : diff.icons) {
        lines.Begin("icon", newer[pair.newer].id);
        lines.Change(older.Icon(older[pair.older]), newer.Icon(newer[pair.newer]));
        lines.End();
    }
    for (const ItemPair pair : diff.lists) {
        lines.Begin("list", newer[pair.newer].id);
        lines.Change(older[pair.older].list, newer[pair.newer].list);
        lines.End();
    }
}

void PrintColourFaults(DiffLines& lines, const CatalogueTable& newer, const CatalogueDiff& diff) {
    for (const ColourFault& fault : diff.colours) {
        const CatalogueItem& item = newer[fault.newer];
        lines.Begin("colour", item.id);
        lines.Text("name", newer.Name(item), false);
        lines.Fault(fault.fault);
        lines.End();
    }
}

// The catalogue of the file named by `argument`, or nothing after the
// messages that say why in `messages`.
std::optional<CatalogueTable> Load(const std::string& argument, MessageLines& messages) {
    return LoadCatalogue(PathFromArgument(argument), messages);
}

// Both catalogues, OLD's read on a thread of its own while NEW's is read
// here: each read waits at times for its own lines, which the other fills.
// Nothing after the messages about the first refused file went to `err`.
std::optional<std::pair<CatalogueTable, CatalogueTable>> LoadBoth(const CommandLine& command,
                                                                  std::ostream& err) {
    MessageLines oldMessages;
    MessageLines newMessages;
    std::future<std::optional<CatalogueTable>> olderSoon;
    try {
        olderSoon =
            std::async(std::launch::async, Load, std::cref(command.file), std::ref(oldMessages));
    } catch (const std::system_error&) {
        olderSoon =
            std::async(std::launch::deferred, Load, std::cref(command.file), std::ref(oldMessages));
    }
    std::optional<CatalogueTable> newer = Load(command.newFile, newMessages);
    std::optional<CatalogueTable> older = olderSoon.get();
    if (!older) {
        oldMessages.PrintTo(err, MessagePrefix(command.file));
        return std::nullopt;
    }
    if (!newer) {
        newMessages.PrintTo(err, MessagePrefix(command.newFile));
        return std::nullopt;
    }
    return std::make_pair(std::move(*older), std::move(*newer));
}

}  // namespace

int RunDiff(const CommandLine& command, std::ostream& out, std::ostream& err) {
    const auto tables = LoadBoth(command, err);
    if (!tables) return kExitFailure;
    const auto& [older, newer] = *tables;
    const CatalogueDiff diff = CompareCatalogues(older, newer);
    DiffLines lines(out, command.json);
    PrintSummary(lines, diff);
    PrintItems(lines, "added", newer, diff.added);
    PrintItems(lines, "removed", older, diff.removed);
    PrintChanges(lines, older, newer, diff);
    PrintColourFaults(lines, newer, diff);
    lines.Flush();
    return command.exitCode && !diff.Empty() ? kExitDifferences : kExitSuccess;
}

}  // namespace bramtolix
