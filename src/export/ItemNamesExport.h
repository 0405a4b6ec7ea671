#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "DuplicateReport.h"
#include "ElemList.h"
#include "ElementItems.h"
#include "MessageSink.h"
#include "ReadOnlyFile.h"

namespace bramtolix {

// The 69 lists whose records are items; only these are exported.
const ListSet& ItemListNumbers();

// What one write of the catalogue skipped.
struct ExportSummary {
    DuplicateReport duplicates;
    int64_t linesWritten = 0;
};

// Writes the catalogue of `items` to `outputFile`, whole or not at all: on
// any failure an earlier file stays exactly as it was and FileWriteError
// (see AtomicFile.h) is thrown with the system's description.
ExportSummary WriteItemCatalogue(const TElemItems& items, const std::filesystem::path& outputFile);

// The catalogue's lines written to `file`, which the caller commits. Throws
// FileWriteError when a write fails.
ExportSummary WriteItemCatalogue(const TElemItems& items, AtomicFile& file);

// The catalogue's lines of the item lists' records, read from `elements`
// along a scanned layout and written to `file` as they come, without keeping
// the records; the caller commits. Nothing when the file ends early (the
// message names the list). Throws FileWriteError when a write fails.
std::optional<ExportSummary> WriteItemCatalogue(ReadOnlyFile& elements, const ElementLayout& layout,
                                                ByteSink& file, MessageSink& messages);

// "Пропущено дабл ID: " + count: the line before the duplicate report.
std::u16string SkippedHead(const ExportSummary& summary);

// "Файл сохранен в папке " + folder (with its closing separator) + CR LF +
// SkippedHead: the summary before its report.
std::u16string SummaryHead(const std::u16string& folderWithSeparator, const ExportSummary& summary);

// The window shows at most this many lines of the duplicate report: a box of
// hundreds of megabytes would hang it.
constexpr int32_t kShownDuplicateLines = 1000;

// The summary as the window shows it: the head, the report's first
// kShownDuplicateLines lines and, when there are more, a line that says how
// many more. Throws FileReadError when the report cannot be read back.
std::u16string SummaryText(const std::u16string& folderWithSeparator, const ExportSummary& summary);

// The folder of `file` made absolute, with its closing separator, as the
// summary names it.
std::u16string CatalogueFolderText(const std::filesystem::path& file);

// The catalogue's name; the window writes it into the executable's folder.
constexpr const char* kCatalogueFileName = "items_ext.txt";

// An element file's path as the system takes it, and as the user gave it:
// messages show the path as given.
struct ElementPath {
    std::filesystem::path path;
    std::u16string typed;
};

// A path typed in the window, as the system takes it.
ElementPath TypedElementPath(const std::u16string& typed);

// The element file opened for one export, or nothing after the message that
// says why: "Сначала выберите файл" for an empty path, the path as given and
// " не найден" when no file is there (a folder does not count as a file), the
// system's reason when the file cannot be opened or is no regular file.
std::optional<ReadOnlyFile> OpenElementFile(const ElementPath& input, MessageSink& messages);

// The element file is only ever read: throws FileWriteError, naming both
// files, when `output` would replace it, however either is spelled.
void RefuseToReplaceElementFile(const AtomicFile& output, const std::filesystem::path& outputFile,
                                const ReadOnlyFile& elements);

// The whole export as the Generate button runs it (the window's
// GenerateItemNames): checks the path as typed, loads `items` from it, writes
// the catalogue to `outputFile` (an absolute path) and shows the summary
// (SummaryText), which names the output file's folder with its closing
// separator. Every message goes to `messages`; so does a warning about what
// the replaced catalogue could not keep (AtomicFile::OwnerNotKept). True when
// the catalogue was written. An element file that changed while it was read
// is refused with a message, and nothing is replaced. A write failure, an
// output that is the element file itself, or memory that ran out during the
// load (std::bad_alloc) is not caught here: it reaches the caller, with an
// earlier catalogue intact.
bool ExportItemNames(const std::u16string& pathAsTyped, const std::filesystem::path& outputFile,
                     TElemItems& items, MessageSink& messages);
// ... of an element file opened already.
bool ExportItemNames(ReadOnlyFile& elements, const std::filesystem::path& outputFile,
                     TElemItems& items, MessageSink& messages);

// The same export for the command line: the same checks, messages and
// catalogue, but the item lists' records go straight from the element file
// into the catalogue and none is kept, so a file of hundreds of megabytes
// costs little more than reading it. The catalogue's temporary file is made
// only once the file's layout is known to be sound. Answers the summary once
// the catalogue is in place, for the caller to show; nothing after the
// message that says why it was not written.
std::optional<ExportSummary> StreamItemNames(const ElementPath& input,
                                             const std::filesystem::path& outputFile,
                                             MessageSink& messages);
// ... of an element file opened already.
std::optional<ExportSummary> StreamItemNames(ReadOnlyFile& elements,
                                             const std::filesystem::path& outputFile,
                                             MessageSink& messages);
// ... with the catalogue's lines given to `lines` (a scratch file, or
// nowhere for a check) and no file replaced: the same reading, checks and
// messages, the element file changing while it is read included.
std::optional<ExportSummary> StreamItemNames(const ElementPath& input, ByteSink& lines,
                                             MessageSink& messages);

}  // namespace bramtolix
