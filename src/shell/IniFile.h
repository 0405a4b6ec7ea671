#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bramtolix {

// The settings file's text: sections of lines, kept in the order they were
// met. Reading trims every line of spaces and control characters, skips empty
// lines and ";" comments, drops lines before the first section and removes the
// spaces around the first "=" of a line. Section and key names match without
// regard to case. Writing gives every section as its [name] line, its lines
// and one empty line, in UTF-8 with a byte-order mark and CR LF line ends.
class IniFile {
  public:
    // UTF-8, with or without a byte-order mark.
    static IniFile Parse(std::string_view bytes);
    std::string Serialize() const;

    // The key's value in the section, or `fallback` when either is missing.
    QString Value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // Replaces the key's value, adding the key (and the section) when missing.
    void SetValue(const QString& section, const QString& key, const QString& value);

  private:
    struct Section {
        QString name;
        QStringList lines;  // "key=value" or a line without "=", as read
    };

    const Section* FindSection(const QString& name) const;
    Section& SectionNamed(const QString& name);

    std::vector<Section> sections_;
};

// The settings file at `path`; a missing file reads as empty. Throws
// FileReadError, naming the file and the reason, when the file exists but
// cannot be read: a FIFO or a folder is refused without waiting, a file
// larger than 64 KiB without being read, and a path through a symbolic link
// of another user's without following it (FollowedLinks::Trusted).
IniFile ReadIniFile(const std::filesystem::path& path);

// Replaces the file at `path` whole and atomically: a failed write leaves the
// earlier file as it was. Throws FileWriteError with the system's reason.
void WriteIniFile(const std::filesystem::path& path, const IniFile& ini);

}  // namespace bramtolix
