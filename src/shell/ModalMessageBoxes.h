#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "MessageBoxes.h"

class QWidget;

namespace bramtolix {

enum class MessageKind { Information, Error };

// True for a text that a plain message box cannot show whole on a screen:
// many lines (an export summary with thousands of skipped IDs) or a very long
// line (a long path).
bool IsLongMessage(const QString& text);

// The modal box for one message, with one OK button and the application's
// name as its title. Its text is exactly `text`, shown as plain text (names
// in a summary may hold markup). A long text scrolls inside a box that fits on
// the screen and may be resized. Both wear the skin's frame and title bar.
std::unique_ptr<QDialog> CreateMessageBox(MessageKind kind, const QString& text, QWidget* parent);

// Shows each message in a modal box over the active window and returns when
// the user has pressed OK.
class ModalMessageBoxes : public MessageBoxes {
  public:
    void Information(const QString& text) override;
    void Error(const QString& text) override;
};

}  // namespace bramtolix
