#include "CatalogueLines.h"

#include <charconv>

#include "UnitBlocks.h"
#include "Utf.h"

namespace bramtolix {

namespace {

constexpr size_t kIdDigits = 10;   // 4294967295
constexpr size_t kListDigits = 3;  // 231

}  // namespace

void CatalogueLines::Put(LineBuffer& out, const TElemList& record) {
    char* at = out.Room(kIdDigits + 1);
    at = std::to_chars(at, at + kIdDigits, record.id).ptr;
    *at++ = '|';
    out.Done(at);
    names_.PutUtf8(out, NameOf(record));
    out.Append("|");
    icons_.PutUtf8(out, IconOf(record));
    at = out.Room(1 + kListDigits + 2);
    *at++ = '|';
    at = std::to_chars(at, at + kListDigits, static_cast<int>(record.list)).ptr;
    *at++ = '\r';
    *at++ = '\n';
    out.Done(at);
}

std::u16string_view NameOf(const TElemList& record) {
#if BRAMTOLIX_UNIT_BLOCKS
    static_assert(std::tuple_size_v<BigWideArray> % blocks::kUnits == 0);
    for (size_t at = 0; at < record.name.size(); at += blocks::kUnits) {
        const blocks::Mask zeros =
            blocks::UnitsEqualToAny<u'\0'>(blocks::Load(record.name.data() + at));
        if (zeros != 0) return {record.name.data(), at + blocks::UnitsBefore(zeros)};
    }
    return {record.name.data(), record.name.size()};
#else
    return StoredName(record);
#endif
}

std::string_view IconOf(const TElemList& record) {
#if BRAMTOLIX_UNIT_BLOCKS
    static_assert(std::tuple_size_v<TextArray> % blocks::kBytes == 0);
    for (size_t at = 0; at < record.icon.size(); at += blocks::kBytes) {
        const blocks::Mask zeros =
            blocks::BytesEqualToAny<'\0'>(blocks::Load(record.icon.data() + at));
        if (zeros != 0) return {record.icon.data(), at + blocks::FirstByte(zeros)};
    }
    return {record.icon.data(), record.icon.size()};
#else
    return StoredIcon(record);
#endif
}

void ReportDuplicate(ExportSummary& summary, const TElemList& record) {
    ++summary.duplicateCount;
    std::u16string& report = summary.duplicateReport;
    report += u"\r\n";
    report += DecimalText(static_cast<int32_t>(record.id));
    report += u" - ";
    report += StoredName(record);
    report += u" (";
    report += DecimalText(record.list);
    report += u" list)";
}

}  // namespace bramtolix
