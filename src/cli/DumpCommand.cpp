#include <string>

#include "Cli.h"
#include "Commands.h"
#include "ElementItems.h"
#include "ElementPathArgument.h"
#include "ElementVersion.h"
#include "JsonText.h"
#include "MessageLines.h"
#include "ReadOnlyFile.h"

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

// Each record's line goes out as it comes, a block at a time, so memory stays
// flat whatever the file's size.
class RecordLines : public RecordSink {
  public:
    explicit RecordLines(std::ostream& out) : out_(out) { block_.reserve(kFlushBytes + 4096); }

    void Add(const TElemList& record) override {
        AppendRecordLine(block_, record);
        if (block_.size() >= kFlushBytes) Flush();
    }

    void Flush() {
        out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        block_.clear();
    }

  private:
    std::ostream& out_;
    std::string block_;
};

}  // namespace

int RunDump(const CommandLine& command, std::ostream& out, std::ostream& err) {
    ReadOnlyFile file(PathFromArgument(command.file).path);
    MessageLines messages;
    ElementLayout layout;
    int version = 0;
    RecordLines lines(out);
    // A file that shrinks while its records are read ends the dump part-way,
    // with the message that names the list.
    const bool whole = SelectVersionLayout(file, version, layout, messages) &&
                       ExtractRecords(file, layout, lines, messages);
    lines.Flush();
    messages.PrintTo(err, MessagePrefix(command.file));
    return whole ? kExitSuccess : kExitFailure;
}

}  // namespace bramtolix
