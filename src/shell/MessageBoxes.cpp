/*
 * Runs a handler, showing any escaping standard exception in one error box.
 */
#include "MessageBoxes.h"

#include <exception>
#include <new>

namespace bramtolix {

bool ReportErrors(MessageBoxes& boxes, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        boxes.Error(QStringLiteral("Out of memory"));
        return false;
    } catch (const std::exception& error) {
        boxes.Error(QString::fromUtf8(error.what()));
        return false;
    }
}

}  // namespace bramtolix
