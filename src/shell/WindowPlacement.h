#pragma once

class QWidget;

namespace bramtolix {

// Places the window in the middle of the available area of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace bramtolix
