#pragma once

class QSize;
class QWidget;

namespace bramtolix {

// Places the window in the middle of the available area of its screen.
void CentreOnScreen(QWidget& window);

// Resizes `window` so that `client`, a part of it, gets the size
// `clientSize`, and places it so that `client` lies in the middle of the
// available area of the window's screen. The window is laid out at once, also
// while hidden, and any frame the window system adds is left out of the
// reckoning: the frame's size is unknown before the window is first shown, so
// a window placed by its frame would sit lower on its first show than on the
// later ones.
void CentreClientOnScreen(QWidget& window, QWidget& client, const QSize& clientSize);

}  // namespace bramtolix
