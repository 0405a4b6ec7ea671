#include <string>

#include "Cli.h"
#include "Commands.h"
#include "ElementItems.h"
#include "InputFile.h"
#include "JsonText.h"
#include "MessageLines.h"

namespace bramtolix {

namespace {

constexpr size_t kFlushBytes = 1 << 20;  // lines are handed to the stream in large blocks

void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out.push_back(kHexDigits[value >> 4]);
        out.push_back(kHexDigits[value & 0xF]);
    }
}

void AppendRecordLine(std::string& out, const TElemList& record) {
    out += "{\"list\": " + std::to_string(record.list) +
           ", \"numinlist\": " + std::to_string(record.numinlist) +
           ", \"offset\": " + std::to_string(record.offset) +
           ", \"id\": " + std::to_string(record.id) +
           ", \"show_level\": " + std::to_string(record.show_level) + ", \"name\": ";
    AppendJsonString(out, StoredName(record));
    out += ", \"icon\": \"";
    AppendHex(out, StoredIcon(record));
    out += "\"}\n";
}

void WriteRecordLines(const TElemItems& items, std::ostream& out) {
    std::string block;
    block.reserve(kFlushBytes + 4096);
    for (const TElemList& record : items) {
        AppendRecordLine(block, record);
        if (block.size() < kFlushBytes) continue;
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace

int RunDump(const CommandLine& command, std::ostream& out, std::ostream& err) {
    const auto path = PathFromUtf8(command.file);
    if (!CheckInputExists(path, command.file, err)) return kExitFailure;

    MessageLines messages;
    TElemItems items;
    int version = 0;
    if (!LoadElementItems(path, items, version, messages)) {
        messages.PrintTo(err);
        if (!messages.Empty()) return kExitFailure;
        // The reader answers false silently only for a file that has gone since
        // the check, or for records that memory could not hold.
        if (items.empty()) {
            ReportMissingFile(command.file, err);
        } else {
            err << "Not every record of \"" << command.file << "\" was read: memory ran out\n";
        }
        return kExitFailure;
    }
    WriteRecordLines(items, out);
    return kExitSuccess;
}

}  // namespace bramtolix
