#include "ItemNamesExport.h"

#include "ElementVersion.h"
#include "SystemPath.h"
#include "Utf.h"

namespace bramtolix {

namespace {

// The element file is read once for an export: one whose bytes changed
// meanwhile (rewritten in place, as rsync --inplace or cp over it do) may
// have given a catalogue mixed from two files, which is not committed.
void RefuseChangedElementFile(const ReadOnlyFile& elements) {
    if (elements.Unchanged()) return;
    throw FileReadError(elements.Path(), FileRefusal::ChangedWhileRead,
                        "it changed while it was read; nothing was replaced");
}

// What the replaced catalogue could not keep, as a warning.
void WarnOfWhatWasNotKept(const AtomicFile& file, MessageSink& messages) {
    if (!file.OwnerNotKept().empty())
        messages.ShowMessage(FromUtf8("Warning: " + file.OwnerNotKept()));
}

// Runs a read of the element file; an error it raises (the system fails a
// read, the file changed) is shown with its own text, and the read counts as
// failed.
template <typename Read>
bool ReportingReadErrors(MessageSink& messages, Read read) {
    try {
        return read();
    } catch (const FileReadError& error) {
        messages.ShowMessage(FromUtf8(error.what()));
        return false;
    }
}

// Writes the lines by `write` (which answers the summary, or nothing after
// the message that says why) and then makes sure the element file did not
// change while it was read. The summary, or nothing after the message.
template <typename Write>
std::optional<ExportSummary> WriteChecked(const ReadOnlyFile& elements, MessageSink& messages,
                                          Write write) {
    std::optional<ExportSummary> summary;
    const bool whole = ReportingReadErrors(messages, [&] {
        summary = write();
        if (summary) RefuseChangedElementFile(elements);
        return summary.has_value();
    });
    if (!whole) return std::nullopt;
    return summary;
}

// Writes the catalogue by `write` into the file that replaces `outputFile`,
// and commits it unless that file is the element file or the element file
// changed while it was read. The summary once the catalogue is in place.
template <typename Write>
std::optional<ExportSummary> WriteAndCommit(const ReadOnlyFile& elements,
                                            const std::filesystem::path& outputFile,
                                            MessageSink& messages, Write write) {
    AtomicFile file(outputFile);
    RefuseToReplaceElementFile(file, outputFile, elements);
    std::optional<ExportSummary> summary =
        WriteChecked(elements, messages, [&] { return write(file); });
    if (!summary) return std::nullopt;
    file.Commit();
    WarnOfWhatWasNotKept(file, messages);
    return summary;
}

// The layout of the element file's lists, or false after the message that
// names what is wrong with it.
bool ScanLayout(ReadOnlyFile& elements, ElementLayout& layout, MessageSink& messages) {
    return ReportingReadErrors(messages, [&] {
        int version = 0;
        return SelectVersionLayout(elements, version, layout, messages);
    });
}

}  // namespace

ElementPath TypedElementPath(const std::u16string& typed) {
    // An unpaired surrogate becomes U+FFFD, so such a path is reported as not found.
    const std::string utf8 = ToUtf8(typed);
    return {std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), typed};
}

std::optional<ReadOnlyFile> OpenElementFile(const ElementPath& input, MessageSink& messages) {
    if (input.typed.empty()) {
        messages.ShowMessage(u"Сначала выберите файл");
        return std::nullopt;
    }
    try {
        return ReadOnlyFile(input.path);
    } catch (const FileReadError& error) {
        const bool noFile = error.NotFound() || error.Code() == std::errc::is_a_directory;
        messages.ShowMessage(noFile ? input.typed + u" не найден" : FromUtf8(error.what()));
        return std::nullopt;
    }
}

void RefuseToReplaceElementFile(const AtomicFile& output, const std::filesystem::path& outputFile,
                                const ReadOnlyFile& elements) {
    if (!output.Replaces(elements.Identity())) return;
    throw FileWriteError(outputFile, FileRefusal::ElementFileAsOutput,
                         "that is the element file \"" + ShownPath(elements.Path()) +
                             "\" itself, which is only ever read");
}

std::u16string CatalogueFolderText(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = AbsolutePath(file, error);
    if (error) absolute = file;
    absolute.make_preferred();
    std::u16string text = FromUtf8(ShownPath(absolute.parent_path()));
    const auto separator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
    if (text.empty() || text.back() != separator) text.push_back(separator);
    return text;
}

std::u16string SkippedHead(const ExportSummary& summary) {
    return u"Пропущено дабл ID: " + DecimalText(summary.duplicates.Count());
}

std::u16string SummaryHead(const std::u16string& folderWithSeparator,
                           const ExportSummary& summary) {
    return u"Файл сохранен в папке " + folderWithSeparator + u"\r\n" + SkippedHead(summary);
}

std::u16string SummaryText(const std::u16string& folderWithSeparator,
                           const ExportSummary& summary) {
    std::u16string text = SummaryHead(folderWithSeparator, summary) +
                          FromUtf8(summary.duplicates.FirstLines(kShownDuplicateLines));
    const int32_t more = summary.duplicates.Count() - kShownDuplicateLines;
    if (more > 0) text += u"\r\n… and " + DecimalText(more) + u" more, not shown here";
    return text;
}

bool ExportItemNames(const std::u16string& pathAsTyped, const std::filesystem::path& outputFile,
                     TElemItems& items, MessageSink& messages) {
    std::optional<ReadOnlyFile> elements = OpenElementFile(TypedElementPath(pathAsTyped), messages);
    return elements && ExportItemNames(*elements, outputFile, items, messages);
}

bool ExportItemNames(ReadOnlyFile& elements, const std::filesystem::path& outputFile,
                     TElemItems& items, MessageSink& messages) {
    const bool loaded = ReportingReadErrors(messages, [&] {
        int version = 0;
        return LoadElementItems(elements, items, version, messages);
    });
    if (!loaded) return false;

    const std::optional<ExportSummary> summary =
        WriteAndCommit(elements, outputFile, messages, [&](AtomicFile& file) {
            return std::optional<ExportSummary>(WriteItemCatalogue(items, file));
        });
    if (!summary) return false;
    messages.ShowMessage(SummaryText(CatalogueFolderText(outputFile), *summary));
    return true;
}

std::optional<ExportSummary> StreamItemNames(const ElementPath& input,
                                             const std::filesystem::path& outputFile,
                                             MessageSink& messages) {
    std::optional<ReadOnlyFile> elements = OpenElementFile(input, messages);
    if (!elements) return std::nullopt;
    return StreamItemNames(*elements, outputFile, messages);
}

std::optional<ExportSummary> StreamItemNames(ReadOnlyFile& elements,
                                             const std::filesystem::path& outputFile,
                                             MessageSink& messages) {
    ElementLayout layout;
    if (!ScanLayout(elements, layout, messages)) return std::nullopt;
    return WriteAndCommit(elements, outputFile, messages, [&](AtomicFile& file) {
        return WriteItemCatalogue(elements, layout, file, messages);
    });
}

std::optional<ExportSummary> StreamItemNames(const ElementPath& input, ByteSink& lines,
                                             MessageSink& messages) {
    std::optional<ReadOnlyFile> elements = OpenElementFile(input, messages);
    if (!elements) return std::nullopt;
    ElementLayout layout;
    if (!ScanLayout(*elements, layout, messages)) return std::nullopt;
    return WriteChecked(*elements, messages,
                        [&] { return WriteItemCatalogue(*elements, layout, lines, messages); });
}

}  // namespace bramtolix
