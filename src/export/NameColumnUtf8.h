#pragma once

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
    void EscapeAndFindCarets(std::u16string_view trimmed);
    void PutColoured(LineBuffer& out);
    void CloseInText(size_t& closers);
    bool Recurs(std::u16string_view code, size_t fromCaret) const;
    void ReplaceRest(std::u16string_view code, std::u16string_view colour, size_t restStart,
                     size_t fromCaret, bool tagHoldsCaret);
    char16_t* SpareRoom(size_t units);
    void TakeSpare(const char16_t* end);

    std::u16string_view text_;    // the name as the colour-code passes leave it
    std::vector<size_t> carets_;  // where text_ holds "^", in order
    // The units behind text_ and the next text, grown as names need.
    std::u16string current_;
    std::u16string spare_;
    std::vector<size_t> spareCarets_;
    LineBuffer scratch_;  // for Append
};

}  // namespace bramtolix
