/*
 * Writes one record's catalogue line into a LineBuffer. Both public Put overloads, for a whole
 * record or for fields read in place, end in the private Put. That Put writes the ID, reserving
 * room ahead of each fixed-width part, and lets NameColumn and IconColumn write the two text
 * columns between them.
 */
#include "CatalogueLines.h"

#include <charconv>
#include <cstdint>

namespace bramtolix {

namespace {

constexpr size_t kIdDigits = 10;   // 4294967295
constexpr size_t kListDigits = 3;  // 231

}  // namespace

void CatalogueLines::Put(LineBuffer& out, const TElemList& record) {
    Put(out, record.id, std::u16string_view(record.name.data(), record.name.size()),
        std::string_view(record.icon.data(), record.icon.size()), record.list);
}

void CatalogueLines::Put(LineBuffer& out, const CatalogueFields& fields, int list) {
    Put(out, fields.id, fields.name, fields.icon, list);
}

void CatalogueLines::Put(LineBuffer& out, uint32_t id, std::u16string_view nameField,
                         std::string_view iconField, int list) {
    // Room for the ten digits of the largest uint32_t and the "|" after them.
    char* at = out.Room(kIdDigits + 1);
    at = std::to_chars(at, at + kIdDigits, id).ptr;
    *at++ = '|';
    out.Done(at);
    names_.Put(out, nameField);
    out.Append("|");
    icons_.Put(out, iconField);
    // One reservation covers the "|", the list's digits and CR LF.
    at = out.Room(1 + kListDigits + 2);
    *at++ = '|';
    at = std::to_chars(at, at + kListDigits, list).ptr;
    *at++ = '\r';
    *at++ = '\n';
    out.Done(at);
}

void ReportDuplicate(ExportSummary& summary, const TElemList& record) {
    summary.duplicates.Add(record.id, StoredName(record), record.list);
}

}  // namespace bramtolix
