/*
 * Test helper that writes raw element-file bytes into a temporary folder and runs
 * SelectVersionLayout on them. It returns the success flag, the version, the layout and the
 * messages as UTF-8 strings together.
 */
#pragma once

#include <string>

#include "ElementFileBuilder.h"
#include "ElementVersion.h"
#include "ReadOnlyFile.h"
#include "RecordingMessages.h"
#include "TempDir.h"

namespace bramtolix::test {

// Writes element file bytes into a temporary folder and scans them.
struct ScanResult {
    bool ok = false;
    int version = -1;
    // layout.versionRow is null when the version is unknown, as the version tests check.
    ElementLayout layout;
    std::vector<std::string> messages;
};

class ReaderFixture {
  public:
    std::filesystem::path Write(std::string_view bytes, const std::string& name = "elements.data") {
        const auto path = dir_ / name;
        elementfile::WriteFileBytes(path, bytes);
        return path;
    }

    ScanResult Scan(std::string_view bytes) {
        ScanResult result;
        RecordingMessages messages;
        // Every Scan writes to the same elements.data, replacing the bytes of the scan before it.
        ReadOnlyFile file(Write(bytes));
        result.ok = SelectVersionLayout(file, result.version, result.layout, messages);
        result.messages = messages.Utf8();
        return result;
    }

    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
};

}  // namespace bramtolix::test
