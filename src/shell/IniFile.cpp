/*
 * Reads, edits and writes a small INI settings file, held in memory as named sections of raw
 * lines. Parse trims each line, drops blank lines and ';' comments, opens a section at each
 * bracketed header and ignores lines before the first header. Value and SetValue match section and
 * key names case-insensitively, and SetValue creates whatever is missing. Serialize writes the
 * sections back behind a byte-order mark with CR LF line ends, so comments and blank lines read in
 * are lost. ReadIniFile and WriteIniFile connect this to the disk, with a size cap on reading.
 */
#include "IniFile.h"

#include <optional>

#include "AtomicFile.h"
#include "ElemLang.h"
#include "ReadOnlyFile.h"
#include "Utf.h"

namespace bramtolix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// The settings file holds a path or two: a larger one is no file of ours.
constexpr int64_t kLargestSettingsFile = 64 * 1024;

bool IsSpaceOrControl(QChar c) {
    // Every code unit up to and including space counts as blank, control characters included.
    return c.unicode() <= 0x20;
}

QString Trimmed(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsSpaceOrControl(text[start])) ++start;
    while (end > start && IsSpaceOrControl(text[end - 1])) --end;
    return text.sliced(start, end - start).toString();
}

bool IsSectionHeader(const QString& line) {
    // At least two characters, so "[" alone is no header, while "[]" opens a section with an empty
    // name.
    return line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']');
}

// "key = value" is kept as "key=value"; a line without "=" as it is.
QString WithoutSpacesAroundEquals(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return line;
    const QStringView view(line);
    // Example: "Path = C:\x " is stored as "Path=C:\x". Only the first '=' splits the line, so the
    // value may hold more of them.
    return Trimmed(view.first(equals)) + u'=' + Trimmed(view.sliced(equals + 1));
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where the key's line is in `lines`, or -1.
qsizetype FindKey(const QStringList& lines, const QString& key) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        // The first matching line wins when a key appears more than once.
        if (equals >= 0 && SameName(lines[i].first(equals), key)) return i;
    }
    return -1;
}

void AppendLine(std::string& out, const QString& line) {
    AppendUtf8(out, line.toStdU16String());
    out.append(kLineEnd);
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    Section* current = nullptr;
    for (const std::u16string& rawLine : SplitResourceLines(bytes)) {
        const QString line = Trimmed(QString::fromStdU16String(rawLine));
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (IsSectionHeader(line)) {
            // "[ Main ]" names the section "Main". A repeated header opens a second section, which
            // lookups never reach because they stop at the first.
            ini.sections_.push_back({Trimmed(QStringView(line).sliced(1, line.size() - 2)), {}});
            current = &ini.sections_.back();
            continue;
        }
        // Lines that come before any header have no section and are dropped.
        if (current) current->lines.append(WithoutSpacesAroundEquals(line));
    }
    return ini;
}

std::string IniFile::Serialize() const {
    std::string out(kByteOrderMark);
    for (const Section& section : sections_) {
        AppendLine(out, u'[' + section.name + u']');
        for (const QString& line : section.lines) AppendLine(out, line);
        // An empty line follows each section, the last one too.
        out.append(kLineEnd);
    }
    return out;
}

QString IniFile::Value(const QString& section, const QString& key, const QString& fallback) const {
    const Section* found = FindSection(section);
    if (!found) return fallback;
    const qsizetype index = FindKey(found->lines, key);
    if (index < 0) return fallback;
    const QString& line = found->lines[index];
    // "a=b=c" gives "b=c"; a key that is present but empty returns an empty string, not
    // `fallback`.
    return line.sliced(line.indexOf(u'=') + 1);
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    QStringList& lines = SectionNamed(section).lines;
    const qsizetype index = FindKey(lines, key);
    if (index < 0) {
        lines.append(key + u'=' + value);
        return;
    }
    // The stored spelling of the key is kept: with "Path=old" stored, SetValue(…, "PATH", "new")
    // gives "Path=new".
    const QString storedKey = lines[index].first(lines[index].indexOf(u'='));
    lines[index] = storedKey + u'=' + value;
}

const IniFile::Section* IniFile::FindSection(const QString& name) const {
    for (const Section& section : sections_) {
        if (SameName(section.name, name)) return &section;
    }
    return nullptr;
}

IniFile::Section& IniFile::SectionNamed(const QString& name) {
    for (Section& section : sections_) {
        if (SameName(section.name, name)) return section;
    }
    // A new section goes at the end, under the name exactly as given.
    sections_.push_back({name, {}});
    return sections_.back();
}

IniFile ReadIniFile(const std::filesystem::path& path) {
    std::optional<ReadOnlyFile> file = OpenIfPresent(path, FollowedLinks::Trusted);
    // A missing file gives an empty IniFile, whose Value calls all return their fallbacks.
    if (!file) return {};
    if (file->Size() > kLargestSettingsFile) {
        throw FileReadError(path, FileRefusal::TooLarge,
                            "larger than 64 KiB, which no settings file of this tool is, so it "
                            "was not read");
    }
    // The buffer is sized from the reported size; a read that does not fill it is reported as
    // ChangedWhileRead.
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    if (!file->ReadAt(0, bytes.data(), bytes.size())) {
        throw FileReadError(path, FileRefusal::ChangedWhileRead);
    }
    return IniFile::Parse(bytes);
}

void WriteIniFile(const std::filesystem::path& path, const IniFile& ini) {
    // The whole file is serialised first and then handed over in one piece.
    WriteFileAtomically(path, ini.Serialize());
}

}  // namespace bramtolix
