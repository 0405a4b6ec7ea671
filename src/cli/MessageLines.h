#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "MessageSink.h"

namespace bramtolix {

// Keeps the core's messages until the command knows where they belong:
// the export's summary goes to standard output, a refusal to standard error.
class MessageLines : public MessageSink {
  public:
    void ShowMessage(const std::u16string& text) override { texts_.push_back(text); }

    bool Empty() const { return texts_.empty(); }

    // Each message in UTF-8 after `prefix`, followed by a line break.
    void PrintTo(std::ostream& stream, const std::string& prefix) const;

  private:
    std::vector<std::u16string> texts_;
};

}  // namespace bramtolix
