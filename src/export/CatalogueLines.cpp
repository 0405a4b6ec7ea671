#include "CatalogueLines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

#include "UnitBlocks.h"
#include "UnitRoute.h"
#include "Utf.h"

namespace bramtolix {

namespace {

constexpr size_t kIdDigits = 10;   // 4294967295
constexpr size_t kListDigits = 3;  // 231

}  // namespace

void CatalogueLines::Put(LineBuffer& out, const TElemList& record) {
    Put(out, record.id, NameOf(record), IconOf(record), record.list);
}

void CatalogueLines::Put(LineBuffer& out, const CatalogueFields& fields, int list) {
    Put(out, fields.id, UpToNul(fields.name), UpToNul(fields.icon), list);
}

void CatalogueLines::Put(LineBuffer& out, uint32_t id, std::u16string_view storedName,
                         std::string_view storedIcon, int list) {
    char* at = out.Room(kIdDigits + 1);
    at = std::to_chars(at, at + kIdDigits, id).ptr;
    *at++ = '|';
    out.Done(at);
    names_.PutUtf8(out, storedName);
    out.Append("|");
    icons_.PutUtf8(out, storedIcon);
    at = out.Room(1 + kListDigits + 2);
    *at++ = '|';
    at = std::to_chars(at, at + kListDigits, list).ptr;
    *at++ = '\r';
    *at++ = '\n';
    out.Done(at);
}

#if BRAMTOLIX_WIDE_UNITS
namespace {

// The units before the first NUL, 32 at a time, the last under a mask.
BRAMTOLIX_WIDE_TARGET size_t UnitsBeforeNul(const char16_t* units, size_t count) {
    for (size_t at = 0;; at += 32) {
        const size_t left = count - at;
        const __mmask32 inField = _bzhi_u32(~0u, static_cast<unsigned>(std::min<size_t>(left, 32)));
        const __mmask32 nuls = _mm512_mask_cmpeq_epi16_mask(
            inField, _mm512_maskz_loadu_epi16(inField, units + at), _mm512_setzero_si512());
        if (nuls != 0) return at + static_cast<size_t>(std::countr_zero(nuls));
        if (left <= 32) return count;
    }
}

// The bytes before the first NUL, 64 at a time.
BRAMTOLIX_WIDE_TARGET size_t BytesBeforeNul(const char* bytes, size_t count) {
    for (size_t at = 0;; at += 64) {
        const size_t left = count - at;
        const __mmask64 inField =
            _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(std::min<size_t>(left, 64)));
        const __mmask64 nuls = _mm512_mask_cmpeq_epi8_mask(
            inField, _mm512_maskz_loadu_epi8(inField, bytes + at), _mm512_setzero_si512());
        if (nuls != 0) return at + static_cast<size_t>(std::countr_zero(nuls));
        if (left <= 64) return count;
    }
}

}  // namespace
#endif

std::u16string_view UpToNul(std::u16string_view field) {
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress) {
        return field.substr(0, UnitsBeforeNul(field.data(), field.size()));
    }
#endif
    size_t at = 0;
#if BRAMTOLIX_UNIT_BLOCKS
    for (; field.size() - at >= blocks::kUnits; at += blocks::kUnits) {
        const blocks::Mask zeros = blocks::UnitsEqualToAny<u'\0'>(blocks::Load(field.data() + at));
        if (zeros != 0) return field.substr(0, at + blocks::UnitsBefore(zeros));
    }
#endif
    return field.substr(0, field.find(u'\0', at));
}

std::string_view UpToNul(std::string_view field) {
#if BRAMTOLIX_WIDE_UNITS
    if (CurrentUnitRoute() == UnitRoute::Compress) {
        return field.substr(0, BytesBeforeNul(field.data(), field.size()));
    }
#endif
    size_t at = 0;
#if BRAMTOLIX_UNIT_BLOCKS
    for (; field.size() - at >= blocks::kBytes; at += blocks::kBytes) {
        const blocks::Mask zeros = blocks::BytesEqualToAny<'\0'>(blocks::Load(field.data() + at));
        if (zeros != 0) return field.substr(0, at + blocks::FirstByte(zeros));
    }
#endif
    return field.substr(0, field.find('\0', at));
}

std::u16string_view NameOf(const TElemList& record) {
    return UpToNul(std::u16string_view(record.name.data(), record.name.size()));
}

std::string_view IconOf(const TElemList& record) {
    return UpToNul(std::string_view(record.icon.data(), record.icon.size()));
}

void ReportDuplicate(ExportSummary& summary, const TElemList& record) {
    summary.duplicates.Add(record.id, StoredName(record), record.list);
}

}  // namespace bramtolix
