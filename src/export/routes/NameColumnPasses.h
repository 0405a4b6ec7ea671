// The name column's steps that every route shares, written once: included
// inside a route's namespace and target region (after RouteSupport.h), where
// they call the route's own functions:
//   UpToNul, TrimControls    the stored name
//   FindCaret                the first code start of a text, or its size
//   EscapeToBytes<Separators>
//   CodeAt                   where the code at a code start ends
//   PutSeparated, PutCopy, StartsWith, FindSurrogateLead
// and so run at the route's speed.
//
// How the column is written:
// - A name without a code start is escaped, encoded and its separators
//   replaced in one pass, straight into the catalogue (EscapeToBytes with
//   Separators).
// - A name with one is escaped and turned into bytes first: each UTF-16 unit
//   becomes its own one to three bytes, as UTF-8 writes a unit below U+10000,
//   a surrogate too (as three bytes from ED A0 on, which UTF-8 itself never
//   holds). So the bytes hold the units one for one: a unit starts at every
//   byte that is no continuation byte (80 to BF), and two runs of units are
//   equal when their bytes are. The colour codes are taken from these bytes.
// - Each colour pass then writes out what no later pass can change: the text
//   before its code start, and its tag when the colour holds no code start.
//   A code starts with a code start, so its other copies can only start at
//   the code starts after it: when none of them is a copy and the tag holds
//   no code start, the next pass goes on in the same text; otherwise the rest
//   is rewritten, its code starts noted as it is.
// - The closing tags are counted and written last. They become text only when
//   a code, or a copy of it, could reach into them: when the last code is cut
//   short by the end of the text.
// - Every piece is written with its separators as their stand-ins
//   (PutSeparated); the separators are ASCII, so no other byte is taken for
//   one.
// - Last, when the name held a surrogate, the column's surrogates are made
//   UTF-8 (JoinSurrogates): a high one right before a low one as the four
//   bytes of their code point, any other as U+FFFD, exactly as the UTF-8 of
//   the finished UTF-16 text has them.
// The bytes behind the text go on for kSlackBytes past its end, so blocks are
// read whole; the room made in the catalogue has as much to spare.

constexpr size_t kMostCaretsInCode = rules::kColourCodeUnits - 1;  // after its own
constexpr size_t kSlackBytes = 64;

// Whether the bytes at `at` are a surrogate: ED A0 to ED BF, then one more.
inline bool IsSurrogateAt(const char* at, const char* end, unsigned& value) {
    if (end - at < 3 || static_cast<unsigned char>(at[0]) != 0xED ||
        static_cast<unsigned char>(at[1]) < 0xA0) {
        return false;
    }
    value = 0xD000 | (static_cast<unsigned char>(at[1]) & 0x3F) << 6 |
            (static_cast<unsigned char>(at[2]) & 0x3F);
    return true;
}

// Makes the surrogates among the bytes from `begin` to `end` UTF-8, in place:
// a high one right before a low one as their code point, any other as
// U+FFFD. Answers the new end; no other bytes change.
inline char* JoinSurrogates(char* begin, char* end) {
    char* out = begin;
    for (const char* next = begin; next != end;) {
        unsigned high = 0;
        if (!IsSurrogateAt(next, end, high)) {
            // Up to the next byte that may start one.
            const char* const stretch = FindSurrogateLead(next + 1, end);
            std::memmove(out, next, static_cast<size_t>(stretch - next));
            out += stretch - next;
            next = stretch;
            continue;
        }
        unsigned low = 0;
        if (IsHighSurrogate(static_cast<char16_t>(high)) && IsSurrogateAt(next + 3, end, low) &&
            IsLowSurrogate(static_cast<char16_t>(low))) {
            out = PutUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            next += 6;
        } else {
            out = PutUtf8(out, 0xFFFD);
            next += 3;
        }
    }
    return out;
}

// Writes `count` closing tags, eight bytes at a time; the first four whatever
// the count, since a name seldom holds more colour codes.
inline char* PutClosingTags(char* out, size_t count) {
    constexpr std::string_view kTag = rules::kClosingTag;
    static_assert(4 * kTag.size() + 1 <= kSlackBytes);
    constexpr rules::UnitBytes kBytes = rules::BytesOf(kTag);
    for (size_t i = 0; i < 4; ++i) std::memcpy(out + i * kTag.size(), &kBytes, sizeof kBytes);
    for (size_t i = 4; i < count; ++i) std::memcpy(out + i * kTag.size(), &kBytes, sizeof kBytes);
    return out + count * kTag.size();
}

// A tag's start, its colour with separators replaced and its end.
inline char* PutTag(char* out, std::string_view colour) {
    std::memcpy(out, rules::kTagStartBlock.data(), rules::kTagStartBlock.size());
    out = PutSeparated(out + rules::kTagStart.size(), colour.data(), colour.size());
    std::memcpy(out, rules::kTagEnd.data(), rules::kTagEnd.size());
    return out + rules::kTagEnd.size();
}

class NameColumnWriter {
  public:
    explicit NameColumnWriter(NameColumnBuffers& buffers) : b_(buffers) {}

    void Put(LineBuffer& out, std::u16string_view field) {
        const std::u16string_view trimmed = TrimControls(UpToNul(field));
        const size_t columnStart = out.Size();
        if (FindCaret(trimmed) == trimmed.size()) {
            PutPlain(out, trimmed);
        } else {
            Escape(trimmed);
            PutColoured(out);
        }
        if (b_.surrogates) out.Done(JoinSurrogates(out.At(columnStart), out.At(out.Size())));
    }

  private:
    // A name without a code start goes straight to the column, in one pass.
    void PutPlain(LineBuffer& out, std::u16string_view trimmed) {
        char* const start = out.Room(rules::kMostBytesPerUnit * trimmed.size() + kSlackBytes);
        CaretPlaces none{start, CaretRoom(trimmed.size())};
        out.Done(EscapeToBytes<true>(start, trimmed, none, b_.surrogates));
    }

    uint32_t* CaretRoom(size_t units) {
        // One place a unit and a block of up to sixteen units more
        // (EscapeToBytes), and the places past the last code start (FindCodes).
        const size_t places = units + 16 + kMostCaretsInCode;
        if (b_.carets.size() < places) b_.carets.resize(places);
        return b_.carets.data();
    }

    void Escape(std::u16string_view trimmed) {
        char* const start = SpareRoom(rules::kMostBytesPerUnit * trimmed.size());
        CaretPlaces carets{start, CaretRoom(trimmed.size())};
        TakeSpare(EscapeToBytes<false>(start, trimmed, carets, b_.surrogates));
        b_.caretCount = carets.count;
        FindCodes();
    }

    // Where the code of each code start ends, worked out for all of them after
    // each change of the text, so that the waits for its bytes overlap; and
    // whether the last code is cut short, and so would reach into closing tags
    // put after the text. The places of the code starts are followed by
    // kMostCaretsInCode places past the end of the text.
    void FindCodes() {
        if (b_.codeEnds.size() < b_.caretCount) b_.codeEnds.resize(b_.caretCount);
        bool whole = true;  // the last code's
        for (size_t k = 0; k < b_.caretCount; ++k) {
            const CodeEnd code = CodeAt(b_.text, b_.carets[k]);
            b_.codeEnds[k] = static_cast<uint32_t>(code.end);
            whole = code.whole;
        }
        b_.lastCodeCut = !whole;
        std::fill_n(b_.carets.begin() + static_cast<std::ptrdiff_t>(b_.caretCount),
                    kMostCaretsInCode, UINT32_MAX);
    }

    void PutColoured(LineBuffer& out) {
        size_t start = 0;  // the first byte of the text not written yet
        size_t next = 0;   // the first of the code starts not passed yet
        size_t closers = 0;
        while (next < b_.caretCount) {
            if (closers > 0 && b_.lastCodeCut) CloseInText(closers);
            const size_t first = b_.carets[next];
            const size_t restStart = b_.codeEnds[next];
            const std::string_view code = b_.text.substr(first, restStart - first);
            ++closers;
            // The code starts inside the code go with it, counted without a
            // jump: the places past the last one lie past the text.
            size_t passed = next + 1;
#pragma GCC unroll 6
            for (size_t i = 1; i <= kMostCaretsInCode; ++i) {
                passed += b_.carets[next + i] < restStart;
            }
            const bool tagHoldsCaret = passed > next + 1;

            char* at = out.Room(first - start + rules::kTagStartBlock.size() + code.size() +
                                2 * kSlackBytes);
            at = PutSeparated(at, b_.text.data() + start, first - start);
            if (!tagHoldsCaret) at = PutTag(at, code.substr(1));
            out.Done(at);
            if (!tagHoldsCaret && !Recurs(code, passed)) {
                start = restStart;
                next = passed;
                continue;
            }
            ReplaceRest(code, next, passed, tagHoldsCaret);
            start = 0;
            next = 0;
        }
        const size_t rest = b_.text.size() - start;
        char* at = out.Room(rest + closers * rules::kClosingTag.size() + 2 * kSlackBytes);
        at = PutSeparated(at, b_.text.data() + start, rest);
        out.Done(PutClosingTags(at, closers));
    }

    // The closing tags counted so far become the end of the text.
    void CloseInText(size_t& closers) {
        char* out = SpareRoom(b_.text.size() + closers * rules::kClosingTag.size());
        out = PutClosingTags(PutCopy(out, b_.text.data(), b_.text.size()), closers);
        closers = 0;
        TakeSpare(out);
        FindCodes();
    }

    bool Recurs(std::string_view code, size_t fromCaret) const {
        const auto begin = b_.carets.begin();
        return std::any_of(begin + static_cast<std::ptrdiff_t>(fromCaret),
                           begin + static_cast<std::ptrdiff_t>(b_.caretCount),
                           [&](size_t at) { return StartsWith(b_.text, at, code); });
    }

    // The text after the code with every copy of it replaced by its tag, left
    // to right and not overlapping, and before it the tag itself where it
    // holds a code start and so is not written yet. The code starts of the
    // new text are those of its tags (the code's own after its first, carets
    // from `firstCaret` + 1 up to `fromCaret`) and those left between the
    // copies.
    void ReplaceRest(std::string_view code, size_t firstCaret, size_t fromCaret,
                     bool tagHoldsCaret) {
        const size_t codeStart = b_.carets[firstCaret];
        const size_t restStart = codeStart + code.size();
        const std::string_view colour = code.substr(1);
        const size_t tagBytes = rules::kTagStart.size() + colour.size() + rules::kTagEnd.size();
        const size_t mostCopies = b_.caretCount - fromCaret;
        char* const start = SpareRoom(tagBytes * (mostCopies + 1) + (b_.text.size() - restStart));
        char* out = start;
        if (b_.spareCarets.size() < b_.carets.size()) b_.spareCarets.resize(b_.carets.size());
        size_t count = 0;
        const auto putTag = [&] {
            const auto tagStart = static_cast<size_t>(out - start);
            for (size_t inCode = firstCaret + 1; inCode < fromCaret; ++inCode) {
                b_.spareCarets[count++] = static_cast<uint32_t>(tagStart + rules::kTagStart.size() +
                                                                b_.carets[inCode] - codeStart - 1);
            }
            std::memcpy(out, rules::kTagStartBlock.data(), rules::kTagStartBlock.size());
            out = PutCopy(out + rules::kTagStart.size(), colour.data(), colour.size());
            std::memcpy(out, rules::kTagEnd.data(), rules::kTagEnd.size());
            out += rules::kTagEnd.size();
        };
        if (tagHoldsCaret) putTag();
        size_t copied = restStart;
        for (size_t caret = fromCaret; caret < b_.caretCount; ++caret) {
            const size_t at = b_.carets[caret];
            if (at < copied) continue;  // inside a copy just replaced
            if (!StartsWith(b_.text, at, code)) {
                b_.spareCarets[count++] =
                    static_cast<uint32_t>(static_cast<size_t>(out - start) + (at - copied));
                continue;
            }
            out = PutCopy(out, b_.text.data() + copied, at - copied);
            putTag();
            copied = at + code.size();
        }
        out = PutCopy(out, b_.text.data() + copied, b_.text.size() - copied);
        b_.carets.swap(b_.spareCarets);
        b_.caretCount = count;
        TakeSpare(out);
        FindCodes();
    }

    // Room for `bytes`, and kSlackBytes more.
    char* SpareRoom(size_t bytes) {
        if (b_.spare.size() < bytes + kSlackBytes) b_.spare.resize(2 * bytes + kSlackBytes);
        return b_.spare.data();
    }

    // The bytes written in the spare room, up to `end`, become the text.
    void TakeSpare(const char* end) {
        const auto length = static_cast<size_t>(end - b_.spare.data());
        b_.current.swap(b_.spare);
        b_.text = std::string_view(b_.current.data(), length);
    }

    NameColumnBuffers& b_;
};

void PutName(NameColumnBuffers& buffers, LineBuffer& out, std::u16string_view field) {
    NameColumnWriter(buffers).Put(out, field);
}
