#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "ElementFileBuilder.h"
#include "TempDir.h"

namespace bramtolix::test {

// A small element file with another version byte in front.
inline std::string WithVersionByte(int version) {
    std::string bytes = elementfile::ElementFileBuilder(7).AddRecords(4, 1).Build();
    bytes[0] = static_cast<char>(version);
    return bytes;
}

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command-line tool in-process, with its streams captured, in a
// temporary folder of its own.
// A message of the tool about `path`: "bramtolix-cli: PATH: TEXT".
inline std::string AboutFile(const std::string& path, const std::string& text) {
    return "bramtolix-cli: " + path + ": " + text;
}

class CliTest : public ::testing::Test {
  protected:
    static CliResult Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        CliResult result;
        result.status = RunCli(args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    std::string PathOf(const std::string& name) const {
        return Utf8Text(dir_.Path() / Utf8Path(name));
    }

    TempDir dir_;
};

}  // namespace bramtolix::test
