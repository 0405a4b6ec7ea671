#include "ItemNamesExport.h"

#include <exception>
#include <system_error>

#include "Utf.h"

namespace bramtolix {

namespace {

// A path typed in the window. An unpaired surrogate in it becomes U+FFFD, so
// such a path is reported as not found.
std::filesystem::path PathFromText(std::u16string_view typed) {
    const std::string utf8 = ToUtf8(typed);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A folder does not count as a file.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::u16string FolderWithSeparator(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) absolute = file;
    const std::u8string folder = absolute.parent_path().u8string();
    std::u16string text =
        FromUtf8(std::string_view(reinterpret_cast<const char*>(folder.data()), folder.size()));
    const auto separator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
    if (text.empty() || text.back() != separator) text.push_back(separator);
    return text;
}

bool LoadItems(const std::filesystem::path& path, TElemItems& items, MessageSink& messages,
               const ListSet* onlyLists) {
    int version = 0;
    try {
        return LoadElementItems(path, items, version, messages, onlyLists);
    } catch (const std::exception& error) {
        messages.ShowMessage(FromUtf8(error.what()));
        return false;
    }
}

}  // namespace

std::u16string SummaryText(const std::u16string& folderWithSeparator,
                           const ExportSummary& summary) {
    return u"Файл сохранен в папке " + folderWithSeparator + u"\r\nПропущено дабл ID: " +
           DecimalText(summary.duplicateCount) + summary.duplicateReport;
}

bool GenerateItemNames(const std::u16string& pathAsTyped, const std::filesystem::path& outputFile,
                       TElemItems& items, MessageSink& messages, const ListSet* onlyLists) {
    if (pathAsTyped.empty()) {
        messages.ShowMessage(u"Сначала выберите файл");
        return false;
    }
    const std::filesystem::path path = PathFromText(pathAsTyped);
    if (!IsFile(path)) {
        messages.ShowMessage(pathAsTyped + u" не найден");
        return false;
    }
    if (!LoadItems(path, items, messages, onlyLists)) return false;
    const ExportSummary summary = WriteItemCatalogue(items, outputFile);
    messages.ShowMessage(SummaryText(FolderWithSeparator(outputFile), summary));
    return true;
}

}  // namespace bramtolix
