#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <optional>

namespace bramtolix::test {

// Sets or unsets environment variables for one test and gives every one back
// its earlier value (or its absence) when the object goes.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment() {
        for (const auto& [name, value] : earlier_) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }

    // An empty `value` is set as the empty text; nothing unsets the variable.
    void Set(const char* name, const std::optional<QByteArray>& value) {
        Remember(name);
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

  private:
    void Remember(const QByteArray& name) {
        if (earlier_.count(name)) return;
        earlier_[name] = qEnvironmentVariableIsSet(name.constData())
                             ? std::optional<QByteArray>(qgetenv(name.constData()))
                             : std::nullopt;
    }

    std::map<QByteArray, std::optional<QByteArray>> earlier_;
};

}  // namespace bramtolix::test
