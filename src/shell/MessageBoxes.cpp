#include "MessageBoxes.h"

#include <exception>

namespace bramtolix {

bool ReportErrors(MessageBoxes& boxes, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        boxes.Error(QString::fromUtf8(error.what()));
        return false;
    }
}

}  // namespace bramtolix
