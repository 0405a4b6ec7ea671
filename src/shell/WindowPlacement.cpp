#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace bramtolix {

namespace {

QRect AvailableArea(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Gives the window's parts their places for its present size now, not when
// it is next shown.
void LayOutNow(QWidget& window) {
    QLayout* layout = window.layout();
    if (!layout) return;
    layout->invalidate();
    layout->activate();
}

}  // namespace

void CentreOnScreen(QWidget& window) {
    const QRect area = AvailableArea(window);
    if (area.isNull()) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

void CentreClientOnScreen(QWidget& window, QWidget& client, const QSize& clientSize) {
    LayOutNow(window);
    window.resize(window.size() - client.size() + clientSize);
    LayOutNow(window);

    const QRect area = AvailableArea(window);
    if (area.isNull()) return;
    QRect clientArea(QPoint(), clientSize);
    clientArea.moveCenter(area.center());
    // The window's geometry leaves its frame out, as the client's does.
    const QPoint clientOffset = client.mapTo(&window, QPoint(0, 0));
    window.setGeometry(QRect(clientArea.topLeft() - clientOffset, window.size()));
}

}  // namespace bramtolix
