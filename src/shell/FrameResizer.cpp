/*
 * Resizes the window it is installed on by filtering that window's mouse events. Moves outside a
 * drag set the cursor from EdgesAt. A left press in the band starts either a resize by the window
 * system or a manual drag. During a manual drag, later moves turn the pointer's travel since the
 * press into a new geometry through ResizedGeometry, until the release. dragged_ tells the two
 * modes apart: it holds edges only during a manual drag.
 */
#include "FrameResizer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace bramtolix {

namespace {

// Within this distance of a corner the band resizes both ways.
constexpr int kCornerReach = 16;

QPoint GlobalPosition(const QMouseEvent& event) {
    return event.globalPosition().toPoint();
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        return Qt::SizeFDiagCursor;
    }
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        return Qt::SizeBDiagCursor;
    }
    // Any other set, a single edge or left and right together on a very narrow window, gets the
    // horizontal cursor if it holds left or right, else the vertical one.
    return (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

FrameResizer::FrameResizer(QWidget& window, int band)
    : QObject(&window), window_(window), band_(band) {
    // Mouse tracking delivers move events with no button held, so the cursor can change while the
    // pointer only hovers over the band.
    window.setMouseTracking(true);
    window.installEventFilter(this);
}

bool FrameResizer::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects pass through untouched.
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return Press(static_cast<QMouseEvent&>(*event));
        case QEvent::MouseMove:
            return Move(static_cast<QMouseEvent&>(*event));
        case QEvent::MouseButtonRelease:
            // Only a manual drag is ended here; a system resize never sets dragged_, so its
            // release passes on.
            if (!dragged_) return false;
            dragged_ = {};
            return true;
        case QEvent::Leave:
            // The cursor stays during a manual drag, when the pointer may outrun the window's
            // edge.
            if (!dragged_) window_.unsetCursor();
            return false;
        default:
            return false;
    }
}

Qt::Edges FrameResizer::EdgesAt(const QPoint& position) const {
    const QRect area = window_.rect();
    // A maximised window, or a point outside the window, gives no edges.
    if (window_.isMaximized() || !area.contains(position)) return {};
    const QRect inside = area.adjusted(band_, band_, -band_, -band_);
    if (inside.contains(position)) return {};
    Qt::Edges edges;
    // The corner reach is wider than the band. With a band of 4, a point at x=2, y=10 lies in the
    // left band and within 16 pixels of the top, so it gives Left|Top and a diagonal resize.
    if (position.x() < kCornerReach) edges |= Qt::LeftEdge;
    if (position.x() >= area.width() - kCornerReach) edges |= Qt::RightEdge;
    if (position.y() < kCornerReach) edges |= Qt::TopEdge;
    if (position.y() >= area.height() - kCornerReach) edges |= Qt::BottomEdge;
    return edges;
}

void FrameResizer::ShowEdgesCursor(Qt::Edges edges) {
    if (edges) {
        window_.setCursor(CursorFor(edges));
    } else {
        window_.unsetCursor();
    }
}

bool FrameResizer::Press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return false;
    const Qt::Edges edges = EdgesAt(event.position().toPoint());
    if (!edges) return false;
    // The window system resizes the window where it can; elsewhere the
    // window follows the pointer by hand.
    QWindow* handle = window_.windowHandle();
    // When the platform refuses a system resize, the code falls through to tracking the drag by
    // hand.
    if (handle && handle->startSystemResize(edges)) return true;
    dragged_ = edges;
    pressPosition_ = GlobalPosition(event);
    startGeometry_ = window_.geometry();
    return true;
}

bool FrameResizer::Move(const QMouseEvent& event) {
    if (!dragged_) {
        ShowEdgesCursor(EdgesAt(event.position().toPoint()));
        return false;
    }
    // The offset is always measured from the press and applied to the geometry at the press, so
    // errors do not build up over many moves.
    window_.setGeometry(ResizedGeometry(GlobalPosition(event) - pressPosition_));
    return true;
}

QRect FrameResizer::ResizedGeometry(const QPoint& moved) const {
    // The limit is, in each dimension, the larger of the layout's minimum hint and the widget's
    // explicit minimum size.
    const QSize smallest = window_.minimumSizeHint().expandedTo(window_.minimumSize());
    QRect geometry = startGeometry_;
    if (dragged_ & Qt::LeftEdge) {
        // The opposite edge stays fixed. Example: left 100, right 499 and a smallest width of 300;
        // a drag of 150 to the right would put the left edge at 250, but it is capped at
        // 499+1-300=200.
        geometry.setLeft(
            std::min(geometry.left() + moved.x(), geometry.right() + 1 - smallest.width()));
    }
    if (dragged_ & Qt::RightEdge) {
        geometry.setRight(
            std::max(geometry.right() + moved.x(), geometry.left() + smallest.width() - 1));
    }
    if (dragged_ & Qt::TopEdge) {
        geometry.setTop(
            std::min(geometry.top() + moved.y(), geometry.bottom() + 1 - smallest.height()));
    }
    if (dragged_ & Qt::BottomEdge) {
        geometry.setBottom(
            std::max(geometry.bottom() + moved.y(), geometry.top() + smallest.height() - 1));
    }
    return geometry;
}

}  // namespace bramtolix
