#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bramtolix {

class ScratchFile;

// The duplicates an export skipped, one line each: "\r\n%d - %s (%d list)"
// with the ID as a signed number, the stored name as it is and the list, in
// UTF-8. However many there are, the report takes a megabyte of memory at
// most: the lines go on to an unnamed temporary file (ScratchFile.h) a block
// at a time, and are read back from there. Where that file cannot be made or
// written, they stay in memory.
class DuplicateReport {
  public:
    DuplicateReport();
    ~DuplicateReport();
    DuplicateReport(DuplicateReport&&) noexcept;
    DuplicateReport& operator=(DuplicateReport&&) noexcept;

    // Counts a skipped duplicate and adds its line.
    void Add(uint32_t id, std::u16string_view storedName, int list);

    int32_t Count() const { return count_; }

    // Every line, in order, handed to `out` a block at a time. Throws
    // FileReadError when the temporary file fails a read.
    void CopyTo(const std::function<void(std::string_view)>& out) const;

    // The first `lines` lines, as CopyTo gives them.
    std::string FirstLines(int32_t lines) const;

  private:
    // Hands out blocks until `out` answers false.
    void ForEachBlock(const std::function<bool(std::string_view)>& out) const;
    void Spill();

    std::string block_;  // the lines not yet on the temporary file
    std::unique_ptr<ScratchFile> spilled_;
    bool stayInMemory_ = false;
    int32_t count_ = 0;
};

}  // namespace bramtolix
