// Sixteen bytes, or eight UTF-16 units, looked at at once with SSE2, which
// every x86-64 processor has: the steps that the SSE2 route and the AVX-512
// one share. Included inside a route's namespace and target region, after
// RouteSupport.h and <emmintrin.h>.

constexpr size_t kUnits = 8;   // UTF-16 units in a block
constexpr size_t kBytes = 16;  // bytes in a block

// A mask answers for each unit of a block whether it is one that was asked
// for: two bits a unit, the first unit's lowest (as _mm_movemask_epi8 gives);
// for bytes, one bit a byte.
using Mask = unsigned;

inline __m128i Load(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

inline void Store(void* at, __m128i block) {
    _mm_storeu_si128(static_cast<__m128i*>(at), block);
}

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// A block's lanes are UTF-16 units (Unit char16_t) or bytes (Unit char).
template <typename Unit>
inline __m128i Splat(Unit value) {
    if constexpr (sizeof(Unit) == 2) return _mm_set1_epi16(static_cast<short>(value));
    return _mm_set1_epi8(static_cast<char>(value));
}

template <typename Unit>
inline __m128i LanesEqual(__m128i block, Unit value) {
    if constexpr (sizeof(Unit) == 2) return _mm_cmpeq_epi16(block, Splat(value));
    return _mm_cmpeq_epi8(block, Splat(value));
}

template <typename Unit>
inline Mask EqualTo(__m128i block, Unit value) {
    return static_cast<Mask>(_mm_movemask_epi8(LanesEqual(block, value)));
}

// The lanes equal to any of the array `Values` (a rule's).
template <const auto& Values, size_t... I>
inline Mask AnyOfAt(__m128i block, std::index_sequence<I...>) {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, LanesEqual(block, Values[I]))), ...);
    return static_cast<Mask>(_mm_movemask_epi8(any));
}
template <const auto& Values>
inline Mask AnyOf(__m128i block) {
    return AnyOfAt<Values>(block, std::make_index_sequence<Values.size()>());
}

// The block with each separator as its stand-in.
template <typename Unit, size_t... I>
inline __m128i WithoutSeparatorsAt(__m128i block, std::index_sequence<I...>) {
    ((block = Select(LanesEqual(block, static_cast<Unit>(rules::kSeparators[I].unit)),
                     Splat(static_cast<Unit>(rules::kSeparators[I].written)), block)),
     ...);
    return block;
}
template <typename Unit>
inline __m128i WithoutSeparators(__m128i block) {
    return WithoutSeparatorsAt<Unit>(block, std::make_index_sequence<rules::kSeparators.size()>());
}

// The byte of the first bit that `mask` sets (`mask` is not 0).
inline size_t FirstByte(Mask mask) {
    return static_cast<size_t>(std::countr_zero(mask));
}

// The byte of the last bit that `mask` sets (`mask` is not 0).
inline size_t LastByte(Mask mask) {
    return static_cast<size_t>(31 - std::countl_zero(mask));
}

// The units before the first that `mask` marks (`mask` is not 0).
inline size_t UnitsBefore(Mask mask) {
    return static_cast<size_t>(std::countr_zero(mask)) / 2;
}

// The units from U+0080 on.
inline Mask UnitsBeyondAscii(__m128i units) {
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const auto ascii =
        static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
    return ~ascii & 0xFFFF;
}

// The units from U+D800 to U+DFFF, the halves of surrogate pairs.
inline Mask Surrogates(__m128i units) {
    const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    return static_cast<Mask>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))));
}

// The units that trimming takes.
inline Mask UnitsTrimmed(__m128i units) {
    const __m128i above = _mm_subs_epu16(units, _mm_set1_epi16(rules::kTrimmedUpTo));
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())));
}

// Writes the eight units, each below U+0100, as eight bytes.
inline void StoreAsBytes(char* at, __m128i units) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(units, units));
}

std::u16string_view UpToNul(std::u16string_view field) {
    size_t at = 0;
    for (; field.size() - at >= kUnits; at += kUnits) {
        const Mask zeros = EqualTo(Load(field.data() + at), u'\0');
        if (zeros != 0) return field.substr(0, at + UnitsBefore(zeros));
    }
    return field.substr(0, field.find(u'\0', at));
}

std::string_view UpToNul(std::string_view field) {
    size_t at = 0;
    for (; field.size() - at >= kBytes; at += kBytes) {
        const Mask zeros = EqualTo(Load(field.data() + at), '\0');
        if (zeros != 0) return field.substr(0, at + FirstByte(zeros));
    }
    return field.substr(0, field.find('\0', at));
}

// The first and last eight units are looked at at once: when each block holds
// a unit that stays, what goes is counted from its mask, without a loop.
std::u16string_view TrimControls(std::u16string_view text) {
    if (text.size() >= kUnits) {
        const Mask front = UnitsTrimmed(Load(text.data()));
        const Mask back = UnitsTrimmed(Load(text.data() + text.size() - kUnits));
        constexpr Mask kAll = 0xFFFF;
        if (front != kAll && back != kAll) {
            const auto leading = static_cast<size_t>(std::countr_one(front)) / 2;
            const auto trailing = static_cast<size_t>(std::countl_one(back << 16)) / 2;
            return text.substr(leading, text.size() - leading - trailing);
        }
    }
    while (!text.empty() && text.front() <= rules::kTrimmedUpTo) text.remove_prefix(1);
    while (!text.empty() && text.back() <= rules::kTrimmedUpTo) text.remove_suffix(1);
    return text;
}

size_t FindCaret(std::u16string_view text) {
    size_t at = 0;
    for (; text.size() - at >= kUnits; at += kUnits) {
        const Mask carets = EqualTo(Load(text.data() + at), rules::kCodeStart);
        if (carets != 0) return at + UnitsBefore(carets);
    }
    return std::min(text.find(rules::kCodeStart, at), text.size());
}

// The last `count` units before `end` (fewer than eight, at least one) as a
// block, the rest of it zeros. Only the text's own units are read, from
// `begin` on.
inline __m128i LastUnits(const char16_t* begin, const char16_t* end, size_t count) {
    if (static_cast<size_t>(end - begin) < kUnits) {
        alignas(16) char16_t units[kUnits] = {};
        std::memcpy(units, begin, count * sizeof(char16_t));
        return Load(units);
    }
    // The last block shifted down, in general registers: a block stored and
    // loaded again at another offset would wait for the store.
    __extension__ using Units128 = unsigned __int128;
    Units128 block;
    std::memcpy(&block, end - kUnits, sizeof block);
    block >>= 16 * (kUnits - count);
    return _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(block >> 64)),
                          static_cast<long long>(static_cast<uint64_t>(block)));
}

// Copies `count` bytes with the separators as their stand-ins; answers the
// end. Reads and writes whole blocks, so up to fifteen bytes past both ends;
// the first block goes whatever the count: most pieces fit in it.
inline char* PutSeparated(char* out, const char* from, size_t count) {
    size_t at = 0;
    do {
        Store(out + at, WithoutSeparators<char>(Load(from + at)));
        at += kBytes;
    } while (at < count);
    return out + count;
}

// Copies `count` bytes sixteen at a time, so up to fifteen past both ends;
// the first block whatever the count.
inline char* PutCopy(char* out, const char* from, size_t count) {
    size_t at = 0;
    do {
        Store(out + at, Load(from + at));
        at += kBytes;
    } while (at < count);
    return out + count;
}

// Whether `text` holds `code` (at most 32 bytes) from `at` on; the bytes are
// compared as two blocks.
inline bool StartsWith(std::string_view text, size_t at, std::string_view code) {
    if (text.size() - at < code.size()) return false;
    const auto same = [&](size_t offset) {
        return static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(Load(text.data() + at + offset), Load(code.data() + offset))));
    };
    const uint32_t equal = same(0) | same(kBytes) << 16;
    const uint32_t wanted = code.size() >= 32 ? ~uint32_t{0} : (uint32_t{1} << code.size()) - 1;
    return (equal & wanted) == wanted;
}

// The first byte ED from `from` on, or `end`; reads whole blocks, so up to
// fifteen bytes past `end`.
inline const char* FindSurrogateLead(const char* from, const char* end) {
    for (; from < end; from += kBytes) {
        const Mask leads = EqualTo(Load(from), static_cast<char>(0xED));
        if (leads != 0) return std::min(from + FirstByte(leads), end);
    }
    return end;
}

// Where the code at `caret` ends: the units that start within the next 32
// bytes (seven units take at most 21), one bit a byte; the code ends where
// the unit after its last starts.
inline CodeEnd CodeAt(std::string_view text, size_t caret) {
    static_assert(3 * (rules::kColourCodeUnits + 1) <= 2 * kBytes);
    const size_t left = text.size() - caret;
    const char* const at = text.data() + caret;
    const auto starts = [](__m128i bytes) {
        const __m128i top2 = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0)));
        return ~static_cast<Mask>(_mm_movemask_epi8(
                   _mm_cmpeq_epi8(top2, _mm_set1_epi8(static_cast<char>(0x80))))) &
               0xFFFF;
    };
    uint64_t units = starts(Load(at)) | uint64_t{starts(Load(at + kBytes))} << 16;
    units &= (uint64_t{1} << std::min<size_t>(left, 2 * kBytes)) - 1;
#pragma GCC unroll 6
    for (size_t i = 0; i + 1 < rules::kColourCodeUnits; ++i) units &= units - 1;
    const bool whole = units != 0;
    units &= units - 1;
    return {units != 0 ? caret + static_cast<size_t>(std::countr_zero(units)) : text.size(), whole};
}

// The bytes after the last path separator start there; looked for sixteen
// bytes at a time from the end.
size_t FileNameStart(std::string_view stored) {
    size_t start = stored.size();
    for (; start >= kBytes; start -= kBytes) {
        const size_t blockStart = start - kBytes;
        const Mask separators = AnyOf<rules::kPathSeparatorBytes>(Load(stored.data() + blockStart));
        if (separators != 0) return blockStart + LastByte(separators) + 1;
    }
    while (start > 0 && rules::kPathSeparators.find(stored[start - 1]) == std::string_view::npos) {
        --start;
    }
    return start;
}

// The icon column a block at a time: sixteen bytes of ASCII that need no
// stand-in are lower-cased at once; a byte that stops such a block and the
// bytes from 0x80 on after it go one character at a time.
char* PutIconBytes(const IconColumnTable& table, char* out, std::string_view bytes) {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = next + bytes.size();
    while (next != end) {
        if (static_cast<size_t>(end - next) >= kBytes) {
            const __m128i block = Load(next);
            const Mask stops =
                static_cast<Mask>(_mm_movemask_epi8(_mm_cmplt_epi8(
                    block, _mm_set1_epi8(static_cast<char>(rules::kIconControlsBelow))))) |
                AnyOf<rules::kIconStandInFor>(block);
            const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('A' - 1)),
                                                  _mm_cmplt_epi8(block, _mm_set1_epi8('Z' + 1)));
            Store(out, _mm_or_si128(block, _mm_and_si128(letters, _mm_set1_epi8(0x20))));
            const size_t plain = stops == 0 ? kBytes : FirstByte(stops);
            next += plain;
            out += plain;
            if (stops == 0) continue;
        }
        do {
            out = table.PutCharacter(out, next, end);
        } while (next != end && *next >= 0x80);
    }
    return out;
}
