#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>

class QIcon;
class QLabel;
class QMenu;
class QToolButton;

namespace bramtolix {

// The title bar that a frameless window draws itself: its icon and caption,
// any buttons of the window's own, then the window buttons that its flags ask
// for (minimise, maximise) and close. Dragging it moves the window, a double
// click maximises or restores a window that can be maximised, and the system
// menu opens by a right click on the bar, a click on the icon or Alt+Space.
// The caption follows the window's title; Alt+F4 closes the window. The bar
// carries the property "active", true while its window is the active one, for
// the skin to tell active and inactive windows apart.
class TitleBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 24;

    explicit TitleBar(QWidget* window);

    // Adds a button of the window's own, right of the caption.
    QToolButton* AddButton(const char* objectName, const QString& toolTip, const QIcon& icon);

    // Null where the window's flags offer no such button.
    QToolButton* MinimiseButton() const { return minimiseButton_; }
    QToolButton* MaximiseButton() const { return maximiseButton_; }
    QToolButton* CloseButton() const { return closeButton_; }

    // The system menu: Restore, Move, Size, Minimise, Maximise and Close,
    // each enabled where the window allows it and it would change something.
    // Move and Size work from the keyboard: the arrow keys move the window or
    // its right and bottom edges, Enter keeps the change and Escape undoes it.
    std::unique_ptr<QMenu> CreateSystemMenu();

    // Opens the system menu below the icon and returns when it closes.
    void ShowSystemMenu();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QToolButton* CreateButton(const char* objectName, const QString& toolTip);
    void AddWindowButtons();
    void ShowMaximisedState();
    void ShowActiveState();
    void ToggleMaximised();
    bool IsSizable() const;

    enum class KeyboardMode { None, Move, Size };
    void StartKeyboard(KeyboardMode mode);
    void EndKeyboard(bool keep);

    QLabel* iconLabel_;
    QLabel* caption_;
    QToolButton* minimiseButton_;
    QToolButton* maximiseButton_;
    QToolButton* closeButton_;
    // Where the next button of the window's own goes in the layout.
    int ownButtonsEnd_;

    // A press on the title starts a move only once the pointer has gone
    // further than the drag distance with the button held.
    bool pressed_ = false;
    bool movingByHand_ = false;
    QPoint pressPosition_;
    QPoint windowStart_;

    // While the window is moved or sized from the keyboard: how, and its
    // geometry before.
    KeyboardMode keyboardMode_ = KeyboardMode::None;
    QRect keyboardStart_;
};

}  // namespace bramtolix
