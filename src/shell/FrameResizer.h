#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

namespace bramtolix {

// Makes a frameless window sizeable: pressing in the band of `band` pixels
// along its edges, which the window's layout keeps free of its parts, and
// dragging resizes the window from that edge, or from both edges near a
// corner. The pointer shows the way over the band. A maximised window keeps
// its size, and the window never gets smaller than its layout allows.
class FrameResizer : public QObject {
    Q_OBJECT

  public:
    FrameResizer(QWidget& window, int band);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Qt::Edges EdgesAt(const QPoint& position) const;
    void ShowEdgesCursor(Qt::Edges edges);
    bool Press(const QMouseEvent& event);
    bool Move(const QMouseEvent& event);
    QRect ResizedGeometry(const QPoint& moved) const;

    QWidget& window_;
    int band_;
    // While the window is resized by hand: the edges dragged, where the drag
    // started and the window's geometry then.
    Qt::Edges dragged_;
    QPoint pressPosition_;
    QRect startGeometry_;
};

}  // namespace bramtolix
