#include "MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "FileError.h"
#include "FileNameField.h"
#include "IniFile.h"
#include "ItemNamesExport.h"
#include "MessageBoxes.h"
#include "Skin.h"
#include "TitleBar.h"

namespace bramtolix {

namespace {

constexpr char kCaption[] = "Names generator for personal cabinet by Vorkantell ver 1.9";
constexpr char kSettingsFileName[] = "Bramtolix.ini";
constexpr char16_t kOptionsSection[] = u"Options";
constexpr char16_t kElementFileKey[] = u"ElementFile";
constexpr int kFrameWidth = 1;
constexpr int kCaptionGap = 4;
constexpr int kSmallestCaptionPixels = 9;

// A wide fallback font may not fit the caption into the room left of the
// field: the caption's font then shrinks until it does, so no text is cut.
void FitCaption(QLabel& caption, int room) {
    QFont font = caption.font();
    while (QFontMetrics(font).horizontalAdvance(caption.text()) > room &&
           font.pixelSize() > kSmallestCaptionPixels) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    caption.setFont(font);
}

// The hint along the bottom edge: its text casts a shadow onto the strip
// behind it.
QLabel* CreateBottomLabel(QWidget* client) {
    constexpr int kHeight = 21;
    auto* strip = new QWidget(client);
    strip->setObjectName("BottomStrip");
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setGeometry(0, client->height() - kHeight, client->width(), kHeight);

    auto* label = new QLabel(QStringLiteral("Select file or grag and drop elements.data"), strip);
    label->setObjectName("BottomLabel");
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(strip->rect());
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(1, 1);
    shadow->setColor(Qt::black);
    label->setGraphicsEffect(shadow);
    return label;
}

}  // namespace

TBramtolixMainForm::TBramtolixMainForm(const WindowFolders& folders, MessageBoxes& boxes,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint),
      ElemFile(nullptr),
      GenBut(nullptr),
      BottomLabel(nullptr),
      TsHistory(nullptr),
      folders_(folders),
      boxes_(boxes),
      titleBar_(new TitleBar(this)) {
    setObjectName("BramtolixMainForm");
    setAttribute(Qt::WA_StyledBackground);
    setFont(WindowFont());
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(ApplicationIcon());

    TsHistory = titleBar_->AddButton("TsHistory", QStringLiteral("История обновлений"),
                                     QIcon(QStringLiteral(":/skin/history.png")));
    connect(TsHistory, &QToolButton::clicked, this, &TBramtolixMainForm::HistoryRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(titleBar_);
    layout->addWidget(CreateClientArea());

    FormCreate();
}

TBramtolixMainForm::~TBramtolixMainForm() {
    FormDestroy();
}

QWidget* TBramtolixMainForm::CreateClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setAttribute(Qt::WA_StyledBackground);
    client->setFixedSize(kClientWidth, kClientHeight);

    auto* caption = new QLabel(QStringLiteral("elements.data"), client);
    caption->setObjectName("ElemFileCaption");
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ElemFile = new FileNameField(client);
    ElemFile->setObjectName("ElemFile");
    ElemFile->setGeometry(80, 8, 557, 21);
    caption->setGeometry(0, ElemFile->y(), ElemFile->x() - kCaptionGap, ElemFile->height());
    FitCaption(*caption, caption->width());
    caption->setBuddy(ElemFile->Edit());

    GenBut = new QPushButton(QStringLiteral("Generate items_ext.txt"), client);
    GenBut->setObjectName("GenBut");
    GenBut->setIcon(QIcon(QStringLiteral(":/skin/generate.png")));
    GenBut->setGeometry(8, 35, 629, 40);
    // Enter presses the focused button, as Space does.
    GenBut->setAutoDefault(true);
    connect(GenBut, &QPushButton::clicked, this, &TBramtolixMainForm::GenButClick);
    setTabOrder(ElemFile, GenBut);

    BottomLabel = CreateBottomLabel(client);
    return client;
}

std::filesystem::path TBramtolixMainForm::SettingsPath() const {
    return folders_.settings / kSettingsFileName;
}

std::filesystem::path TBramtolixMainForm::CataloguePath() const {
    return folders_.catalogue / kCatalogueFileName;
}

void TBramtolixMainForm::FormCreate() {
    // A settings file that cannot be read, or a path the field refuses, is
    // reported; the window starts with an empty field all the same.
    ReportErrors(boxes_, [this] { RestoreElementFile(); });
    setAcceptDrops(true);
    ElemItems.clear();
}

void TBramtolixMainForm::RestoreElementFile() {
    IniFile settings;
    try {
        settings = ReadIniFile(SettingsPath());
    } catch (const FileReadError&) {
        // A file it refused to read (too large, no regular file, behind a
        // stranger's link) is not the window's to overwrite.
        settingsRefused_ = true;
        throw;
    }
    ElemFile->SetPath(
        settings.Value(QString::fromUtf16(kOptionsSection), QString::fromUtf16(kElementFileKey)));
}

void TBramtolixMainForm::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TBramtolixMainForm::FormClose(QCloseEvent* event) {
    // Settings that cannot be saved are reported, and the window closes all
    // the same: a window that could not be closed would be worse than a path
    // not remembered.
    if (!settingsRefused_) ReportErrors(boxes_, [this] { StoreElementFile(); });
    TElemItems().swap(ElemItems);
    event->accept();
}

void TBramtolixMainForm::StoreElementFile() const {
    IniFile settings = ReadIniFile(SettingsPath());
    settings.SetValue(QString::fromUtf16(kOptionsSection), QString::fromUtf16(kElementFileKey),
                      ElemFile->Path());
    CreateMissingFolders(folders_.settings);
    WriteIniFile(SettingsPath(), settings);
}

void TBramtolixMainForm::FormDestroy() {
    setAcceptDrops(false);
}

void TBramtolixMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TBramtolixMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first item counts, cut to its first 256 characters; a drop
    // names the file and starts nothing.
    const QString path =
        QDir::toNativeSeparators(urls.first().toLocalFile()).left(kDroppedPathLimit);
    if (path.isEmpty()) return;
    NameElementFile(path);
}

void TBramtolixMainForm::NameElementFile(const QString& path) {
    ReportErrors(boxes_, [this, &path] { ElemFile->SetPath(path); });
}

void TBramtolixMainForm::GenButClick() {
    ReportErrors(boxes_, [this] {
        // Disabling the focused button hands the focus on to the field, which
        // takes it with its whole text selected, ready to be typed over: the
        // focus goes back where it was once the button is enabled again, and
        // the field keeps no selection it did not have.
        const QPointer<QWidget> focused = QApplication::focusWidget();
        GenBut->setEnabled(false);
        const auto enableAgain = qScopeGuard([this, focused] {
            GenBut->setEnabled(true);
            if (focused) focused->setFocus(Qt::OtherFocusReason);
            if (focused != ElemFile->Edit()) ElemFile->Edit()->deselect();
        });
        // Draw the disabled button before the export holds the window.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        GenerateItemNames();
    });
}

void TBramtolixMainForm::GenerateItemNames() {
    MessageBoxSink messages(boxes_);
    CreateMissingFolders(folders_.catalogue);
    ExportItemNames(ElemFile->Path().toStdU16String(), CataloguePath(), ElemItems, messages);
}

}  // namespace bramtolix
