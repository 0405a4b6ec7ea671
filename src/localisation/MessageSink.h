#pragma once

#include <string>

namespace bramtolix {

// Where the core's messages to the user go: the window shows a modal box with
// one OK button, the command-line tool prints, tests record.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::u16string& text) = 0;
};

}  // namespace bramtolix
