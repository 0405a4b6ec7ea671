#include "CatalogueSource.h"

#include <algorithm>
#include <vector>

#include "ElementVersion.h"
#include "Utf.h"
#include "VersionTable.h"

namespace bramtolix {

namespace {

constexpr size_t kReadBlock = 1 << 20;
// A table takes room for the texts it expects at the start, so that it seldom
// grows by copying, up to a limit; pages of it never written cost no memory.
// An element file of the usual kind gives a catalogue of about a twentieth
// of its size: room for twice that is taken.
constexpr int64_t kElementBytesALineByte = 10;
constexpr int64_t kMostRoomAtStart = 32 << 20;

[[noreturn]] void ThrowChanged(const ReadOnlyFile& file) {
    throw FileReadError(file.Path(), FileRefusal::ChangedWhileRead, "it changed while it was read");
}

// The lines of the element file, as the export writes them, given to `lines`;
// false after the message that says why not.
bool ReadElementFile(ReadOnlyFile& file, CatalogueParser& lines, MessageSink& messages) {
    int version = 0;
    ElementLayout layout;
    if (!SelectVersionLayout(file, version, layout, messages)) return false;
    return WriteItemCatalogue(file, layout, lines, messages).has_value();
}

// The catalogue file's bytes, in blocks, given to `lines`.
void ReadCatalogueFile(ReadOnlyFile& file, CatalogueParser& lines) {
    std::vector<char> block(kReadBlock);
    for (int64_t at = 0; at < file.Size();) {
        const size_t length = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(block.size()), file.Size() - at));
        if (!file.ReadAt(at, block.data(), length)) ThrowChanged(file);
        lines.Write(std::string_view(block.data(), length));
        at += static_cast<int64_t>(length);
    }
}

// The table, or false after the message that says why not. A FileReadError
// (the system fails a read, the file changed) is left to the caller.
std::optional<CatalogueTable> ReadTable(ReadOnlyFile& file, MessageSink& messages) {
    const CatalogueSourceKind kind = SourceKindOf(file);
    const bool catalogue = kind == CatalogueSourceKind::Catalogue;
    CatalogueParser lines(
        catalogue ? CatalogueParser::Texts::Checked : CatalogueParser::Texts::Trusted,
        static_cast<size_t>(std::min(catalogue ? file.Size() : file.Size() / kElementBytesALineByte,
                                     kMostRoomAtStart)));
    switch (kind) {
        case CatalogueSourceKind::Catalogue:
            try {
                ReadCatalogueFile(file, lines);
                return lines.Finish();
            } catch (const CatalogueFormatError& error) {
                messages.ShowMessage(u"not a well-formed catalogue: " + FromUtf8(error.what()));
                return std::nullopt;
            }
        case CatalogueSourceKind::ElementFile:
            try {
                if (!ReadElementFile(file, lines, messages)) return std::nullopt;
                return lines.Finish();
            } catch (const CatalogueFormatError& error) {
                // An icon file name that holds "|", digits and CR LF.
                messages.ShowMessage(u"its catalogue cannot be told apart into items: " +
                                     FromUtf8(error.what()));
                return std::nullopt;
            }
        case CatalogueSourceKind::Neither:
            break;
    }
    // The reader's own words on the version byte, and why it is no catalogue.
    ReadElementFile(file, lines, messages);
    messages.ShowMessage(u"nor is it a catalogue, whose lines begin with an item ID");
    return std::nullopt;
}

}  // namespace

CatalogueSourceKind SourceKindOf(ReadOnlyFile& file) {
    if (file.Size() == 0) return CatalogueSourceKind::Catalogue;
    unsigned char first = 0;
    if (!file.ReadAt(0, &first, 1)) ThrowChanged(file);
    if (first >= '0' && first <= '9') return CatalogueSourceKind::Catalogue;
    if (FindVersionLayout(first) != nullptr) return CatalogueSourceKind::ElementFile;
    return CatalogueSourceKind::Neither;
}

std::optional<CatalogueTable> LoadCatalogue(const ElementPath& input, MessageSink& messages) {
    std::optional<ReadOnlyFile> file = OpenElementFile(input, messages);
    if (!file) return std::nullopt;
    return LoadCatalogue(*file, messages);
}

std::optional<CatalogueTable> LoadCatalogue(ReadOnlyFile& file, MessageSink& messages) {
    try {
        std::optional<CatalogueTable> table = ReadTable(file, messages);
        if (table && !file.Unchanged()) ThrowChanged(file);
        return table;
    } catch (const FileReadError& error) {
        messages.ShowMessage(FromUtf8(error.what()));
        return std::nullopt;
    }
}

}  // namespace bramtolix
