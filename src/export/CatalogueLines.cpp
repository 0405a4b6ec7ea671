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

std::u16string_view UpToNul(std::u16string_view field) {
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
