#pragma once

#include <ostream>

#include "CommandLine.h"

namespace bramtolix {

// Each command answers its exit status. Errors raised by the files
// (FileReadError, FileWriteError) are left to the caller.

// The version, list count and every list's start, record count and record
// size, as a table or as JSON; the file is scanned, no record is read.
int RunInfo(const CommandLine& command, std::ostream& out, std::ostream& err);

// Every extracted record, in load order, one JSON object a line.
int RunDump(const CommandLine& command, std::ostream& out, std::ostream& err);

// Writes the item catalogue to OUT (default items_ext.txt in the current
// folder) and prints the summary; with OUT "-", prints the catalogue once it
// is whole and the summary to `err`.
int RunExport(const CommandLine& command, std::ostream& out, std::ostream& err);

// Reads and checks FILE as the export does, with the same messages, and
// writes nothing: how many items a catalogue would hold, and the IDs it
// would skip.
int RunCheck(const CommandLine& command, std::ostream& out, std::ostream& err);

// Compares the catalogues of OLD and NEW (element files or catalogues) by
// item ID and prints what NEW changes: a summary line, then the added and
// removed items, the changed names, icons and lists, and the new names whose
// colour codes make ill-formed tags, each kind ordered by ID.
int RunDiff(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace bramtolix
