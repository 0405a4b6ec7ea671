#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

namespace bramtolix {

// The title bar that a frameless window draws itself: its icon and caption,
// a history button, minimise and close. Dragging it moves the window; a right
// click offers the system menu (Minimise, Close). The caption follows the
// window's title.
class TitleBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 24;

    explicit TitleBar(QWidget* window);

    QToolButton* HistoryButton() const { return historyButton_; }
    QToolButton* MinimiseButton() const { return minimiseButton_; }
    QToolButton* CloseButton() const { return closeButton_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QToolButton* AddButton(const char* objectName, const QString& toolTip);
    void ShowSystemMenu(const QPoint& globalPosition);

    QLabel* iconLabel_;
    QLabel* caption_;
    QToolButton* historyButton_;
    QToolButton* minimiseButton_;
    QToolButton* closeButton_;

    // A press on the title starts a move only once the pointer has gone
    // further than the drag distance with the button held.
    bool pressed_ = false;
    bool movingByHand_ = false;
    QPoint pressPosition_;
    QPoint windowStart_;
};

}  // namespace bramtolix
