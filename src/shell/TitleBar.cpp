/*
 * Builds the self-drawn title bar of a frameless window and keeps it in step with that window
 * through an event filter on both the window and the icon label, so changes to the title, icon,
 * window state and activation update the caption, pixmap, maximise glyph and "active" property. A
 * left press records the pointer and the window's position. Once the pointer passes the drag
 * distance, the move goes to the window system, or else the window follows the pointer until
 * release. The system menu is built anew each time it opens, so its enabled items match the
 * current state. Its Move and Size items grab the keyboard until Enter, Escape or loss of
 * activation.
 */
#include "TitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include "FrameResizer.h"
#include "Skin.h"

namespace bramtolix {

namespace {

constexpr int kIconSize = 16;
constexpr int kButtonWidth = 28;
// How far one arrow key moves the window, or one of its edges, from the
// keyboard.
constexpr int kKeyboardStep = 8;

// Used both by the window-wide shortcut in the constructor and as the shortcut shown beside the
// menu's Close item.
QKeySequence CloseKeys() {
    return QKeySequence(Qt::ALT | Qt::Key_F4);
}

QKeySequence SystemMenuKeys() {
    return QKeySequence(Qt::ALT | Qt::Key_Space);
}

// The step an arrow key stands for; none for any other key.
QPoint ArrowStep(int key) {
    // Example: Key_Left gives (-8, 0). Any other key gives (0, 0), so keyPressEvent then moves or
    // resizes by nothing.
    switch (key) {
        case Qt::Key_Left:
            return {-kKeyboardStep, 0};
        case Qt::Key_Right:
            return {kKeyboardStep, 0};
        case Qt::Key_Up:
            return {0, -kKeyboardStep};
        case Qt::Key_Down:
            return {0, kKeyboardStep};
        default:
            return {};
    }
}

QPoint GlobalPosition(const QMouseEvent* event) {
    return event->globalPosition().toPoint();
}

}  // namespace

TitleBar::TitleBar(QWidget* window)
    : QWidget(window),
      iconLabel_(new QLabel(this)),
      caption_(new QLabel(window->windowTitle(), this)),
      minimiseButton_(nullptr),
      maximiseButton_(nullptr),
      closeButton_(nullptr),
      ownButtonsEnd_(0) {
    setObjectName("TitleBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    // The window's edges may show a resize cursor; the title never does.
    setCursor(Qt::ArrowCursor);

    iconLabel_->setObjectName("TitleIcon");
    iconLabel_->setFixedSize(kIconSize, kIconSize);
    iconLabel_->setPixmap(window->windowIcon().pixmap(kIconSize));
    iconLabel_->installEventFilter(this);
    caption_->setObjectName("TitleCaption");
    caption_->setTextFormat(Qt::PlainText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(iconLabel_);
    layout->addSpacing(6);
    layout->addWidget(caption_, 1);
    // After the icon, the spacing and the caption this is 3, the slot just before the spacing that
    // leads the window buttons; AddButton inserts there and advances it.
    ownButtonsEnd_ = layout->count();
    layout->addSpacing(4);
    AddWindowButtons();

    // Both shortcuts are parented to the window, not the bar, so they fire while any widget of
    // that window has focus.
    connect(new QShortcut(CloseKeys(), window), &QShortcut::activated, window, &QWidget::close);
    connect(new QShortcut(SystemMenuKeys(), window), &QShortcut::activated, this,
            &TitleBar::ShowSystemMenu);
    // Watching the window's own events is how the caption, icon, maximise glyph and "active"
    // property follow it; see eventFilter.
    window->installEventFilter(this);
    // Sets the "active" property for the first time, so the style sheet can match it from the
    // first show.
    ShowActiveState();
}

void TitleBar::AddWindowButtons() {
    QWidget* target = window();
    const Qt::WindowFlags flags = target->windowFlags();
    // Minimise and maximise buttons exist only for the flags the window carries; the close button
    // is made in every case.
    if (flags & Qt::WindowMinimizeButtonHint) {
        minimiseButton_ = CreateButton("MinimiseButton", QStringLiteral("Minimise"));
        minimiseButton_->setIcon(MinimiseGlyph());
        connect(minimiseButton_, &QToolButton::clicked, target, &QWidget::showMinimized);
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        maximiseButton_ = CreateButton("MaximiseButton", QString());
        connect(maximiseButton_, &QToolButton::clicked, this, &TitleBar::ToggleMaximised);
        ShowMaximisedState();
    }
    closeButton_ = CreateButton("CloseButton", QStringLiteral("Close"));
    closeButton_->setText(QStringLiteral("\u2715"));
    connect(closeButton_, &QToolButton::clicked, target, &QWidget::close);
    // Appended after the spacing in the order minimise, maximise, close, skipping the ones that
    // were not created.
    for (QToolButton* button : {minimiseButton_, maximiseButton_, closeButton_}) {
        if (button) layout()->addWidget(button);
    }
}

QToolButton* TitleBar::AddButton(const char* objectName, const QString& toolTip,
                                 const QIcon& icon) {
    QToolButton* button = CreateButton(objectName, toolTip);
    button->setIcon(icon);
    // Inserting at ownButtonsEnd_ and then incrementing it keeps own buttons in the order added,
    // left of all window buttons.
    static_cast<QHBoxLayout*>(layout())->insertWidget(ownButtonsEnd_++, button);
    return button;
}

QToolButton* TitleBar::CreateButton(const char* objectName, const QString& toolTip) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonWidth, kHeight);
    return button;
}

void TitleBar::ShowMaximisedState() {
    if (!maximiseButton_) return;
    const bool maximised = window()->isMaximized();
    maximiseButton_->setText(maximised ? QStringLiteral("\u2750") : QStringLiteral("\u25a1"));
    maximiseButton_->setToolTip(maximised ? QStringLiteral("Restore") : QStringLiteral("Maximise"));
}

void TitleBar::ShowActiveState() {
    const bool active = window()->isActiveWindow();
    // The first call always sets the property, because it is not yet valid; later calls repolish
    // only when activation actually changed.
    if (property("active").isValid() && property("active").toBool() == active) return;
    setProperty("active", active);
    // The style sheet picks its rules by the property only when polished anew.
    for (QWidget* part : {static_cast<QWidget*>(this), static_cast<QWidget*>(caption_)}) {
        style()->unpolish(part);
        style()->polish(part);
    }
    update();
}

void TitleBar::ToggleMaximised() {
    QWidget* target = window();
    if (target->isMaximized()) {
        target->showNormal();
    } else {
        target->showMaximized();
    }
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    // The press is consumed, so it does not also reach the bar's own press handling and start a
    // drag.
    if (watched == iconLabel_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowSystemMenu();
        return true;
    }
    if (watched == window()) {
        switch (event->type()) {
            case QEvent::WindowTitleChange:
                caption_->setText(window()->windowTitle());
                break;
            case QEvent::WindowIconChange:
                iconLabel_->setPixmap(window()->windowIcon().pixmap(kIconSize));
                break;
            case QEvent::WindowStateChange:
                ShowMaximisedState();
                break;
            case QEvent::ActivationChange:
                ShowActiveState();
                // Losing activation ends a keyboard move or size, keeping the geometry reached so
                // far and releasing the keyboard grab.
                if (!window()->isActiveWindow()) EndKeyboard(true);
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The menu lives in a temporary unique_ptr, so it is destroyed as soon as exec returns.
        CreateSystemMenu()->exec(GlobalPosition(event));
        return;
    }
    // A maximised window stays where it is.
    if (event->button() != Qt::LeftButton || window()->isMaximized()) return;
    // Only a left press on a window that is not maximised sets pressed_; mouseMoveEvent ignores
    // every other press.
    pressed_ = true;
    movingByHand_ = false;
    pressPosition_ = GlobalPosition(event);
    windowStart_ = window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // Example: pressed at (100, 50), pointer now at (103, 52), Manhattan length 5; with a
    // start-drag distance of 10 nothing moves yet.
    const QPoint moved = GlobalPosition(event) - pressPosition_;
    if (!movingByHand_) {
        if (moved.manhattanLength() < QApplication::startDragDistance()) return;
        // The window system moves the window from here on and keeps the
        // pointer; where it cannot, the window follows the pointer by hand.
        QWindow* handle = window()->windowHandle();
        if (handle && handle->startSystemMove()) {
            // Clearing pressed_ makes later move events return at once while the window system
            // carries the move.
            pressed_ = false;
            return;
        }
        movingByHand_ = true;
    }
    // Uses the whole offset from the press, not the last step: a window starting at (200, 100)
    // with the pointer moved by (30, -5) goes to (230, 95).
    window()->move(windowStart_ + moved);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    movingByHand_ = false;
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A window without a maximise button ignores a double click on its title.
    if (event->button() == Qt::LeftButton && maximiseButton_) ToggleMaximised();
}

bool TitleBar::IsSizable() const {
    const QWidget* target = window();
    // Sizable only when minimum and maximum size differ and a FrameResizer is a direct child of
    // the window.
    return target->minimumSize() != target->maximumSize() &&
           target->findChild<FrameResizer*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

std::unique_ptr<QMenu> TitleBar::CreateSystemMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("SystemMenu");
    QWidget* target = window();
    const bool maximised = target->isMaximized();
    const bool minimised = target->isMinimized();
    const bool normal = !maximised && !minimised;
    // Restore is off for a normal window. Move and Size are only for a normal one. Minimise and
    // Maximise need their button and a window not already in that state.
    menu->addAction(QStringLiteral("&Restore"), target, &QWidget::showNormal)->setEnabled(!normal);
    menu->addAction(QStringLiteral("&Move"), this, [this] { StartKeyboard(KeyboardMode::Move); })
        ->setEnabled(normal);
    menu->addAction(QStringLiteral("&Size"), this, [this] { StartKeyboard(KeyboardMode::Size); })
        ->setEnabled(normal && IsSizable());
    menu->addAction(QStringLiteral("Mi&nimise"), target, &QWidget::showMinimized)
        ->setEnabled(minimiseButton_ && !minimised);
    menu->addAction(QStringLiteral("Ma&ximise"), target, &QWidget::showMaximized)
        ->setEnabled(maximiseButton_ && !maximised);
    menu->addSeparator();
    // Close stays enabled in every state.
    menu->addAction(QStringLiteral("&Close"), target, &QWidget::close)->setShortcut(CloseKeys());
    return menu;
}

void TitleBar::ShowSystemMenu() {
    // Anchored at the icon's left edge and the bar's bottom edge, mapped to global coordinates.
    CreateSystemMenu()->exec(mapToGlobal(QPoint(iconLabel_->x(), height())));
}

void TitleBar::StartKeyboard(KeyboardMode mode) {
    keyboardMode_ = mode;
    // The geometry before the change, put back by EndKeyboard(false) when Escape is pressed.
    keyboardStart_ = window()->geometry();
    // The grab sends every key to keyPressEvent for as long as the mode lasts, whatever widget has
    // focus.
    grabKeyboard();
}

void TitleBar::EndKeyboard(bool keep) {
    // Returning at once with no mode active lets the deactivation path in eventFilter call this on
    // every focus loss.
    if (keyboardMode_ == KeyboardMode::None) return;
    keyboardMode_ = KeyboardMode::None;
    releaseKeyboard();
    if (!keep) window()->setGeometry(keyboardStart_);
}

void TitleBar::keyPressEvent(QKeyEvent* event) {
    // Outside a keyboard mode, keys go to QWidget's default handling.
    if (keyboardMode_ == KeyboardMode::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget* target = window();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndKeyboard(true);
            return;
        case Qt::Key_Escape:
            EndKeyboard(false);
            return;
        default:
            break;
    }
    const QPoint step = ArrowStep(event->key());
    if (keyboardMode_ == KeyboardMode::Move) {
        target->move(target->pos() + step);
    } else {
        // Only width and height change, so the top-left stays put: Right on a 400x300 window gives
        // 408x300, then it is clamped between the minimum and maximum size.
        const QSize size = target->size() + QSize(step.x(), step.y());
        target->resize(size.expandedTo(target->minimumSize()).boundedTo(target->maximumSize()));
    }
}

}  // namespace bramtolix
