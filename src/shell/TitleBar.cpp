#include "TitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace bramtolix {

namespace {

constexpr int kIconSize = 16;
constexpr int kButtonWidth = 28;

QPoint GlobalPosition(const QMouseEvent* event) {
    return event->globalPosition().toPoint();
}

}  // namespace

TitleBar::TitleBar(QWidget* window)
    : QWidget(window),
      iconLabel_(new QLabel(this)),
      caption_(new QLabel(this)),
      historyButton_(nullptr),
      minimiseButton_(nullptr),
      closeButton_(nullptr) {
    setObjectName("TitleBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);

    iconLabel_->setObjectName("TitleIcon");
    iconLabel_->setFixedSize(kIconSize, kIconSize);
    caption_->setObjectName("TitleCaption");
    caption_->setTextFormat(Qt::PlainText);

    historyButton_ = AddButton("TsHistory", QStringLiteral("История обновлений"));
    historyButton_->setIcon(QIcon(QStringLiteral(":/skin/history.png")));
    minimiseButton_ = AddButton("MinimiseButton", QStringLiteral("Minimise"));
    minimiseButton_->setText(QStringLiteral("\u2013"));
    closeButton_ = AddButton("CloseButton", QStringLiteral("Close"));
    closeButton_->setText(QStringLiteral("\u2715"));
    connect(minimiseButton_, &QToolButton::clicked, window, &QWidget::showMinimized);
    connect(closeButton_, &QToolButton::clicked, window, &QWidget::close);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(iconLabel_);
    layout->addSpacing(6);
    layout->addWidget(caption_, 1);
    layout->addWidget(historyButton_);
    layout->addSpacing(4);
    layout->addWidget(minimiseButton_);
    layout->addWidget(closeButton_);

    window->installEventFilter(this);
}

QToolButton* TitleBar::AddButton(const char* objectName, const QString& toolTip) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonWidth, kHeight);
    return button;
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        if (event->type() == QEvent::WindowTitleChange) caption_->setText(window()->windowTitle());
        if (event->type() == QEvent::WindowIconChange) {
            iconLabel_->setPixmap(window()->windowIcon().pixmap(kIconSize));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowSystemMenu(GlobalPosition(event));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    movingByHand_ = false;
    pressPosition_ = GlobalPosition(event);
    windowStart_ = window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint moved = GlobalPosition(event) - pressPosition_;
    if (!movingByHand_) {
        if (moved.manhattanLength() < QApplication::startDragDistance()) return;
        // The window system moves the window from here on and keeps the
        // pointer; where it cannot, the window follows the pointer by hand.
        QWindow* handle = window()->windowHandle();
        if (handle && handle->startSystemMove()) {
            pressed_ = false;
            return;
        }
        movingByHand_ = true;
    }
    window()->move(windowStart_ + moved);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    movingByHand_ = false;
}

void TitleBar::ShowSystemMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    menu.setObjectName("SystemMenu");
    QWidget* target = window();
    menu.addAction(QStringLiteral("Minimise"), target, &QWidget::showMinimized);
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("Close"), target, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    menu.exec(globalPosition);
}

}  // namespace bramtolix
