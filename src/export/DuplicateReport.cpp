#include "DuplicateReport.h"

#include <charconv>
#include <vector>

#include "FileError.h"
#include "ScratchFile.h"
#include "Utf.h"

namespace bramtolix {

namespace {

// Lines gather in memory up to this size, then go on to the temporary file;
// the memory is taken once and used again for every block.
constexpr size_t kBlockBytes = 1 << 20;
constexpr std::string_view kLineStart = "\r\n";

template <typename Number>
void AppendDecimal(std::string& out, Number number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

}  // namespace

DuplicateReport::DuplicateReport() = default;
DuplicateReport::~DuplicateReport() = default;
DuplicateReport::DuplicateReport(DuplicateReport&&) noexcept = default;
DuplicateReport& DuplicateReport::operator=(DuplicateReport&&) noexcept = default;

void DuplicateReport::Add(uint32_t id, std::u16string_view storedName, int list) {
    if (block_.capacity() < kBlockBytes) block_.reserve(kBlockBytes + 1024);
    ++count_;
    block_ += kLineStart;
    AppendDecimal(block_, static_cast<int32_t>(id));
    block_ += " - ";
    AppendUtf8(block_, storedName);
    block_ += " (";
    AppendDecimal(block_, list);
    block_ += " list)";
    if (block_.size() >= kBlockBytes && !stayInMemory_) Spill();
}

// Where the temporary folder cannot be written (or is full), the lines stay
// in memory from there on: a report is no reason to fail an export.
void DuplicateReport::Spill() {
    try {
        if (!spilled_) spilled_ = std::make_unique<ScratchFile>();
        spilled_->Write(block_);
        block_.clear();
    } catch (const FileWriteError&) {
        stayInMemory_ = true;
    }
}

void DuplicateReport::ForEachBlock(const std::function<bool(std::string_view)>& out) const {
    bool more = true;
    if (spilled_) {
        spilled_->ForEachBlock([&](std::string_view block) { return more = out(block); });
    }
    if (more && !block_.empty()) out(block_);
}

void DuplicateReport::CopyTo(const std::function<void(std::string_view)>& out) const {
    ForEachBlock([&out](std::string_view block) {
        out(block);
        return true;
    });
}

std::string DuplicateReport::FirstLines(int32_t lines) const {
    std::string text;
    int32_t started = 0;
    // A line start may be cut between two blocks: the text so far is searched
    // from one byte before each new block.
    ForEachBlock([&](std::string_view block) {
        size_t at = text.empty() ? 0 : text.size() - 1;
        text += block;
        while ((at = text.find(kLineStart, at)) != std::string::npos) {
            if (started++ == lines) {
                text.resize(at);
                return false;
            }
            at += kLineStart.size();
        }
        return true;
    });
    return text;
}

}  // namespace bramtolix
