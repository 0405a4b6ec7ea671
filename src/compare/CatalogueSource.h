#pragma once

#include <optional>

#include "CatalogueTable.h"
#include "ItemNamesExport.h"
#include "MessageSink.h"
#include "ReadOnlyFile.h"

namespace bramtolix {

// What a file holds, told by its first byte: a catalogue begins with the
// first digit of an item ID, which is no element file's version byte.
enum class CatalogueSourceKind { Catalogue, ElementFile, Neither };
CatalogueSourceKind SourceKindOf(ReadOnlyFile& file);

// The catalogue that `input` gives the cabinet, as a table: an element
// file's, read, checked and made as the export makes it, or a catalogue
// file's own lines. A file of no bytes is an empty catalogue, as an export
// that finds no item writes it. Everything goes through the one open file,
// which is only read. Nothing, after the message that says why, for a file
// that is refused: missing or no regular file (never waited on), an element
// file the export refuses, a catalogue that is not well-formed, a file that
// is neither, or one that changed while it was read.
std::optional<CatalogueTable> LoadCatalogue(const ElementPath& input, MessageSink& messages);
// ... of a file opened already.
std::optional<CatalogueTable> LoadCatalogue(ReadOnlyFile& file, MessageSink& messages);

}  // namespace bramtolix
