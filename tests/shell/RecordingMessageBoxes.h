#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "MessageBoxes.h"
#include "ModalMessageBoxes.h"

namespace bramtolix::test {

// Keeps every message instead of showing a box. `whileShown` runs as each
// message arrives, that is while a real box would be open.
class RecordingMessageBoxes : public MessageBoxes {
  public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    void Information(const QString& text) override { Record(MessageKind::Information, text); }
    void Error(const QString& text) override { Record(MessageKind::Error, text); }

    QStringList Texts(MessageKind kind) const {
        QStringList texts;
        for (const Message& message : messages) {
            if (message.kind == kind) texts.append(message.text);
        }
        return texts;
    }

    QList<Message> messages;
    std::function<void()> whileShown;

  private:
    void Record(MessageKind kind, const QString& text) {
        messages.append({kind, text});
        if (whileShown) whileShown();
    }
};

}  // namespace bramtolix::test
