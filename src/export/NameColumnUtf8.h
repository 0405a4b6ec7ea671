#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LineBuffer.h"

namespace bramtolix {

// The catalogue's name column written straight as UTF-8: the same bytes as the
// UTF-8 of DisplayNames::Name (ItemNameText.h), worked out without building
// the whole name as UTF-16 after each step. One object serves a whole export,
// so its buffers are made once.
class NameColumnUtf8 {
  public:
    // The column of a stored name written to `out`.
    void Put(LineBuffer& out, std::u16string_view stored);
    // ... appended to `out`.
    void Append(std::string& out, std::u16string_view stored);

  private:
    // Where a colour code that starts at a "^" of the text ends, and whether
    // it has all its seven units (else it runs to the end of the text).
    struct Code {
        size_t end = 0;
        bool whole = false;
    };

    void PutPlain(LineBuffer& out, std::u16string_view trimmed);
    uint32_t* CaretRoom(size_t units);
    void Escape(std::u16string_view trimmed);
    uint64_t* StartsRoom(size_t bytes);
    void FindCodes(bool startsNoted = false);
    void FindCodesWide(bool startsNoted);
    void PutColoured(LineBuffer& out);
    Code CodeAt(size_t caret) const;
    void CloseInText(size_t& closers);
    bool Recurs(std::string_view code, size_t fromCaret) const;
    bool StartsWith(size_t at, std::string_view code) const;
    void ReplaceRest(std::string_view code, size_t firstCaret, size_t fromCaret,
                     bool tagHoldsCaret);
    char* SpareRoom(size_t bytes);
    void TakeSpare(const char* end);

    // The name as the colour-code passes leave it, each UTF-16 unit as its
    // own one to three bytes (UnitBytes in the .cpp file).
    std::string_view text_;
    bool surrogates_ = false;       // whether text_ holds a unit of a surrogate pair
    std::vector<uint32_t> carets_;  // where text_ holds "^", in order, the first caretCount_
    size_t caretCount_ = 0;
    std::vector<uint32_t> codeEnds_;    // where the code of each "^" ends
    bool lastCodeCut_ = false;          // the last "^" starts a code of fewer than seven units
    std::vector<uint64_t> unitStarts_;  // FindCodesWide's bits of the bytes that start units
    // The bytes behind text_ and the next text, grown as names need.
    std::vector<char> current_;
    std::vector<char> spare_;
    std::vector<uint32_t> spareCarets_;
    LineBuffer scratch_;  // for Append
};

}  // namespace bramtolix
