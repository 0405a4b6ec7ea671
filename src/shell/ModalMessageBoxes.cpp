/*
 * Shows a message in a modal box sized to its text. Show parents the box on the active modal
 * widget, else the active window, and blocks in exec until OK. CreateMessageBox gives a short text
 * a plain QMessageBox with a fixed frame. It gives a long one, as judged by IsLongMessage, a
 * dialog with a scrolling read-only view and a sizable frame.
 */
#include "ModalMessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "SkinFrame.h"

namespace bramtolix {

namespace {

// A text counts as long from its 16th line on, or with any line over 150 characters.
constexpr int kMaxShortLines = 15;
constexpr int kMaxShortLineLength = 150;
constexpr int kScrollingBoxWidth = 560;
constexpr int kMinTextHeight = 120;
// The text view may grow to 70% of the available screen height, beyond which it scrolls.
constexpr double kMaxScreenShare = 0.7;

QString BoxTitle() {
    return QGuiApplication::applicationDisplayName();
}

QStyle::StandardPixmap IconOf(MessageKind kind) {
    return kind == MessageKind::Error ? QStyle::SP_MessageBoxCritical
                                      : QStyle::SP_MessageBoxInformation;
}

// Without a parent the primary screen is used; with no screen at all a fixed 1024 by 768 area is
// assumed.
QRect AvailableScreenArea(QWidget* parent) {
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

std::unique_ptr<QDialog> CreatePlainBox(MessageKind kind, const QString& text, QWidget* parent) {
    const auto icon = kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information;
    // The text is left empty here and set once the format is plain, so markup in it shows as
    // written.
    auto box = std::make_unique<QMessageBox>(icon, BoxTitle(), QString(), QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    WearSkinFrame(*box, FrameKind::Fixed);
    return box;
}

// A box whose text scrolls: the icon, the text in a read-only view and OK.
std::unique_ptr<QDialog> CreateScrollingBox(MessageKind kind, const QString& text,
                                            QWidget* parent) {
    auto box = std::make_unique<QDialog>(parent);
    box->setWindowTitle(BoxTitle());
    box->setModal(true);

    auto* iconLabel = new QLabel;
    const int iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    iconLabel->setPixmap(box->style()->standardIcon(IconOf(kind)).pixmap(iconSize));
    iconLabel->setAlignment(Qt::AlignTop);

    auto* textView = new QPlainTextEdit;
    textView->setObjectName("MessageText");
    textView->setReadOnly(true);
    textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textView->setPlainText(text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(iconLabel);
    row->addWidget(textView, 1);
    auto* layout = new QVBoxLayout(box.get());
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    WearSkinFrame(*box, FrameKind::Sizable);

    // Tall enough for the whole text where the screen allows; the rest scrolls.
    const QRect screen = AvailableScreenArea(parent);
    // One line to spare, as the view's lines run a little taller than the font's.
    const int lines = textView->document()->blockCount() + 1;
    const int margins =
        2 * (textView->frameWidth() + static_cast<int>(textView->document()->documentMargin()));
    // For example, 9 blocks give 10 lines; at a line spacing of 14 pixels that is 140 pixels plus
    // both margins.
    const int wantedTextHeight = lines * textView->fontMetrics().lineSpacing() + margins;
    const int maxTextHeight = static_cast<int>(screen.height() * kMaxScreenShare);
    // At least 120 pixels even for one line, and at most the share of the screen height.
    textView->setMinimumHeight(std::clamp(wantedTextHeight, kMinTextHeight, maxTextHeight));
    // The height comes from the size hint, which already holds the view's minimum height just set.
    box->resize(std::min(kScrollingBoxWidth, screen.width()), box->sizeHint().height());
    box->setMaximumSize(screen.size());
    return box;
}

void Show(MessageKind kind, const QString& text) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    // The box lives only until exec returns, as the returned pointer is a temporary.
    CreateMessageBox(kind, text, parent)->exec();
}

}  // namespace

bool IsLongMessage(const QString& text) {
    int lines = 0;
    // An empty text still splits into one empty line, so it counts as short.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (++lines > kMaxShortLines || line.size() > kMaxShortLineLength) return true;
    }
    return false;
}

std::unique_ptr<QDialog> CreateMessageBox(MessageKind kind, const QString& text, QWidget* parent) {
    if (IsLongMessage(text)) return CreateScrollingBox(kind, text, parent);
    return CreatePlainBox(kind, text, parent);
}

void ModalMessageBoxes::Information(const QString& text) {
    Show(MessageKind::Information, text);
}

void ModalMessageBoxes::Error(const QString& text) {
    Show(MessageKind::Error, text);
}

}  // namespace bramtolix
