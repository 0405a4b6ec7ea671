// Shows every window of the program on the current display, the main window
// with a sample element file in its field, and saves each as a PNG picture:
//   bramtolix-screenshots --out FOLDER [--sample FILE]
// Without --sample a small element file is built in a temporary folder. The
// boxes show what the export really reports: the summary of the sample, the
// long summary of a file with many repeated IDs and the error of a catalogue
// that cannot be written.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <iostream>

#include "Application.h"
#include "ElemLang.h"
#include "ElementFileBuilder.h"
#include "FileNameField.h"
#include "HistoryForm.h"
#include "ListKind.h"
#include "MainForm.h"
#include "ModalMessageBoxes.h"
#include "Skin.h"
#include "TempDir.h"
#include "TitleBar.h"
#include "WindowPlacement.h"

namespace bramtolix {
namespace {

using elementfile::ElementFileBuilder;
using test::TempDir;

constexpr int kSampleVersion = 156;
constexpr int kSwordList = 4;

// Keeps the last message of each kind, for pictures of the boxes.
class KeptMessages : public MessageBoxes {
  public:
    void Information(const QString& text) override { information = text; }
    void Error(const QString& text) override { error = text; }
    QString information;
    QString error;
};

QString Text(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// An element file of `records` swords in list 4 with `distinctIds` IDs among
// them, so that the export skips the rest as repeated.
std::filesystem::path BuildSample(const std::filesystem::path& path, uint32_t records,
                                  uint32_t distinctIds) {
    ElementFileBuilder file(kSampleVersion);
    const RecordShape& fields = ShapeFields(ListKind(kSwordList, kSampleVersion));
    for (uint32_t n = 1; n <= records; ++n) {
        const std::u16string name = u"Sword " + QString::number(n).toStdU16String();
        file.AddRecord(kSwordList, file.Record(kSwordList, n % distinctIds + 1)
                                       .Utf16At(fields.nameOffset, name)
                                       .BytesAt(fields.iconOffset, "Surfaces\\Icons\\Sword.dds"));
    }
    file.WriteTo(path);
    return path;
}

bool SaveScreenArea(QWidget& window, const QRect& area, const QString& path) {
    QApplication::processEvents();
    if (QScreen* screen = window.screen()) {
        const QPixmap picture =
            screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        if (!picture.isNull()) return picture.save(path);
    }
    return window.grab().save(path);
}

// Shows `window` on top and saves its picture as the screen shows it.
bool Save(QWidget& window, const QString& path) {
    window.show();
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowExposed(&window) &&
           SaveScreenArea(window, window.frameGeometry(), path);
}

// Saves `window` with `popup` (a menu, a tooltip) open over it.
bool SaveWithPopup(QWidget& window, QWidget& popup, const QString& path) {
    return QTest::qWaitForWindowExposed(&popup) &&
           SaveScreenArea(window, window.frameGeometry().united(popup.geometry()), path);
}

bool SaveBox(MessageKind kind, const QString& text, QWidget& parent, const QString& path) {
    const auto box = CreateMessageBox(kind, text, &parent);
    const bool saved = Save(*box, path);
    box->hide();
    return saved;
}

// The main window as it waits and while it exports.
bool SaveMainWindow(TBramtolixMainForm& mainForm, const QDir& out) {
    bool saved = Save(mainForm, out.filePath("main-window.png"));
    mainForm.GenBut->setEnabled(false);
    saved = Save(mainForm, out.filePath("main-window-exporting.png")) && saved;
    mainForm.GenBut->setEnabled(true);
    return saved;
}

// The export's boxes, each after a real export started with the Generate
// button: the summary, the long summary that scrolls and the error box of a
// folder in the catalogue's place.
bool SaveBoxes(TBramtolixMainForm& mainForm, const KeptMessages& messages,
               const QString& longSamplePath, const QDir& out) {
    const QString samplePath = mainForm.ElemFile->Path();
    mainForm.GenBut->click();
    bool saved = SaveBox(MessageKind::Information, messages.information, mainForm,
                         out.filePath("summary-box.png"));

    mainForm.ElemFile->SetPath(QDir::toNativeSeparators(longSamplePath));
    mainForm.GenBut->click();
    saved = SaveBox(MessageKind::Information, messages.information, mainForm,
                    out.filePath("long-summary-box.png")) &&
            saved;

    std::filesystem::remove(mainForm.CataloguePath());
    std::filesystem::create_directory(mainForm.CataloguePath());
    mainForm.GenBut->click();
    std::filesystem::remove(mainForm.CataloguePath());
    saved = SaveBox(MessageKind::Error, messages.error, mainForm, out.filePath("error-box.png")) &&
            saved;
    mainForm.ElemFile->SetPath(samplePath);
    return saved;
}

bool SaveBrowseDialog(TBramtolixMainForm& mainForm, const QDir& out) {
    const auto browse = CreateBrowseDialog(&mainForm, mainForm.ElemFile->Path());
    const bool saved = Save(*browse, out.filePath("browse-dialog.png"));
    browse->hide();
    return saved;
}

// The title bar's menu, opened below its left end, over the main window.
bool SaveTitleMenu(TBramtolixMainForm& mainForm, const QDir& out) {
    auto* titleBar = mainForm.findChild<TitleBar*>();
    const auto menu = titleBar->CreateSystemMenu();
    menu->popup(titleBar->mapToGlobal(QPoint(0, titleBar->height())));
    const bool saved = SaveWithPopup(mainForm, *menu, out.filePath("title-menu.png"));
    menu->hide();
    return saved;
}

// The history button's tooltip, over the main window.
bool SaveTooltip(TBramtolixMainForm& mainForm, const QDir& out) {
    // A tooltip hides when its window's activation changes: the window
    // manager's word on the menu before is awaited first.
    mainForm.activateWindow();
    if (!QTest::qWaitForWindowActive(&mainForm)) return false;
    QTest::qWait(200);
    QToolButton* button = mainForm.TsHistory;
    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(), button);
    QWidget* tip = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "qtooltip_label" && window->isVisible()) tip = window;
    }
    const bool saved = tip && SaveWithPopup(mainForm, *tip, out.filePath("tooltip.png"));
    QToolTip::hideText();
    return saved;
}

// The history window as its button shows it, taken while it is open.
bool SaveHistoryWindow(THistoryFrm& history, const QDir& out) {
    bool saved = false;
    QMetaObject::invokeMethod(
        &history,
        [&] {
            saved = Save(history, out.filePath("history-window.png"));
            history.reject();
        },
        Qt::QueuedConnection);
    history.ShowHistory();
    return saved;
}

int Run(const QString& outFolder, QString samplePath) {
    ApplySkin(*qApp);
    const TempDir executableFolder;
    // The file dialog's remembered state, the user's own included, stays out
    // of the pictures and the user's configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Text(executableFolder / "config")));
    if (samplePath.isEmpty()) {
        samplePath = Text(BuildSample(executableFolder / "elements.data", 40, 30));
    }
    const QString longSamplePath = Text(BuildSample(executableFolder / "repeated.data", 120, 40));

    KeptMessages messages;
    const ApplicationWindows windows =
        CreateApplicationWindows(Text(executableFolder.Path()), messages);
    TBramtolixMainForm& mainForm = *windows.BramtolixMainForm;
    mainForm.ElemFile->SetPath(QDir::toNativeSeparators(samplePath));
    mainForm.adjustSize();
    CentreOnScreen(mainForm);

    const QDir out(outFolder);
    // Every picture is taken, whichever fails.
    const bool saved[] = {
        SaveMainWindow(mainForm, out),   SaveBoxes(mainForm, messages, longSamplePath, out),
        SaveBrowseDialog(mainForm, out), SaveTitleMenu(mainForm, out),
        SaveTooltip(mainForm, out),      SaveHistoryWindow(*windows.HistoryFrm, out)};
    return std::all_of(std::begin(saved), std::end(saved), [](bool ok) { return ok; }) ? 0 : 1;
}

}  // namespace
}  // namespace bramtolix

int main(int argc, char** argv) {
    bramtolix::CreateElemLang();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bramtolix"));
    const QStringList args = QApplication::arguments();
    const qsizetype out = args.indexOf("--out");
    const qsizetype sample = args.indexOf("--sample");
    if (out < 0 || out + 1 >= args.size() || (sample >= 0 && sample + 1 >= args.size())) {
        std::cerr << "usage: bramtolix-screenshots --out FOLDER [--sample FILE]\n";
        return 2;
    }
    return bramtolix::Run(args[out + 1], sample >= 0 ? args[sample + 1] : QString());
}
