#pragma once

#include <string>
#include <vector>

#include "MessageSink.h"
#include "Utf.h"

namespace bramtolix::test {

// Keeps every message instead of showing it.
class RecordingMessages : public MessageSink {
  public:
    void ShowMessage(const std::u16string& text) override { texts.push_back(text); }

    // The messages as UTF-8, for readable assertions.
    std::vector<std::string> Utf8() const {
        std::vector<std::string> out;
        for (const auto& text : texts) out.push_back(ToUtf8(text));
        return out;
    }

    std::vector<std::u16string> texts;
};

}  // namespace bramtolix::test
