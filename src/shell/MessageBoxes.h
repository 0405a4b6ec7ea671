#pragma once

#include <QString>
#include <functional>
#include <string>

#include "MessageSink.h"

namespace bramtolix {

// Where the window's messages go: modal boxes with one OK button in the
// program, a recorder in tests. Both calls return once the user has read the
// message.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual void Information(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
};

// The core's messages shown as information boxes.
class MessageBoxSink : public MessageSink {
  public:
    explicit MessageBoxSink(MessageBoxes& boxes) : boxes_(boxes) {}
    void ShowMessage(const std::u16string& text) override {
        boxes_.Information(QString::fromStdU16String(text));
    }

  private:
    MessageBoxes& boxes_;
};

// Runs a window handler; an error that escapes it is shown in the error box
// with its own message, and the program goes on. False after an error.
bool ReportErrors(MessageBoxes& boxes, const std::function<void()>& handler);

}  // namespace bramtolix
