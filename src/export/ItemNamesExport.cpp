#include "ItemNamesExport.h"

#include <exception>
#include <system_error>

#include "ElementFile.h"
#include "ElementVersion.h"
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

// The path as typed, when a file is there; otherwise the message that says
// what is wrong with it.
std::optional<std::filesystem::path> CheckedElementPath(const std::u16string& pathAsTyped,
                                                        MessageSink& messages) {
    if (pathAsTyped.empty()) {
        messages.ShowMessage(u"Сначала выберите файл");
        return std::nullopt;
    }
    std::filesystem::path path = PathFromText(pathAsTyped);
    if (!IsFile(path)) {
        messages.ShowMessage(pathAsTyped + u" не найден");
        return std::nullopt;
    }
    return path;
}

// Runs a read of the element file; an error it raises (the file cannot be
// opened or read) is shown with its own text, and the read counts as failed.
template <typename Read>
bool ReportingReadErrors(MessageSink& messages, Read read) {
    try {
        return read();
    } catch (const ElementFileError& error) {
        messages.ShowMessage(FromUtf8(error.what()));
        return false;
    }
}

bool LoadItems(const std::filesystem::path& path, TElemItems& items, MessageSink& messages) {
    return ReportingReadErrors(messages, [&] {
        int version = 0;
        return LoadElementItems(path, items, version, messages);
    });
}

}  // namespace

std::u16string SummaryText(const std::u16string& folderWithSeparator,
                           const ExportSummary& summary) {
    return u"Файл сохранен в папке " + folderWithSeparator + u"\r\nПропущено дабл ID: " +
           DecimalText(summary.duplicateCount) + summary.duplicateReport;
}

bool GenerateItemNames(const std::u16string& pathAsTyped, const std::filesystem::path& outputFile,
                       TElemItems& items, MessageSink& messages) {
    const auto path = CheckedElementPath(pathAsTyped, messages);
    if (!path || !LoadItems(*path, items, messages)) return false;
    const ExportSummary summary = WriteItemCatalogue(items, outputFile);
    messages.ShowMessage(SummaryText(FolderWithSeparator(outputFile), summary));
    return true;
}

bool StreamItemNames(const std::u16string& pathAsTyped, const std::filesystem::path& outputFile,
                     MessageSink& messages) {
    const auto path = CheckedElementPath(pathAsTyped, messages);
    if (!path) return false;
    ElementLayout layout;
    const bool sound = ReportingReadErrors(messages, [&] {
        int version = 0;
        return SelectVersionLayout(*path, version, layout, messages);
    });
    if (!sound) return false;

    AtomicFile file(outputFile);
    std::optional<ExportSummary> summary;
    ReportingReadErrors(messages, [&] {
        ElementFile elements(*path);
        summary = WriteItemCatalogue(elements, layout, file, messages);
        return summary.has_value();
    });
    if (!summary) return false;
    file.Commit();
    messages.ShowMessage(SummaryText(FolderWithSeparator(outputFile), *summary));
    return true;
}

}  // namespace bramtolix
