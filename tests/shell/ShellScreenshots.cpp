// Shows the program's windows on the current display, the main window with a
// sample element file in its field, and saves each as a PNG picture:
//   bramtolix-screenshots --out FOLDER [--sample FILE]
// Without --sample a small element file is built in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QWindow>
#include <iostream>

#include "Application.h"
#include "ElemLang.h"
#include "ElementFileBuilder.h"
#include "FileNameField.h"
#include "HistoryForm.h"
#include "HtmlPageView.h"
#include "ListKind.h"
#include "MainForm.h"
#include "ModalMessageBoxes.h"
#include "Skin.h"
#include "TempDir.h"
#include "WindowPlacement.h"

namespace bramtolix {
namespace {

using elementfile::ElementFileBuilder;
using test::TempDir;

constexpr int kSampleVersion = 156;

// Keeps the messages of one export, for a picture of the summary box.
class KeptMessages : public MessageBoxes {
  public:
    void Information(const QString& text) override { last = text; }
    void Error(const QString& text) override { last = text; }
    QString last;
};

QString Text(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

std::filesystem::path BuildSample(const std::filesystem::path& folder) {
    ElementFileBuilder file(kSampleVersion);
    const int nameAt = ShapeFields(ListKind(4, kSampleVersion)).nameOffset;
    const int iconAt = ShapeFields(ListKind(4, kSampleVersion)).iconOffset;
    for (uint32_t id = 1; id <= 40; ++id) {
        const std::u16string name = u"Sword " + QString::number(id).toStdU16String();
        file.AddRecord(4, file.Record(4, id % 30 + 1)
                              .Utf16At(nameAt, name)
                              .BytesAt(iconAt, "Surfaces\\Icons\\Sword.dds"));
    }
    const auto path = folder / "elements.data";
    file.WriteTo(path);
    return path;
}

bool Save(QWidget& window, const QString& path) {
    window.show();
    window.raise();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QApplication::processEvents();
    QPixmap picture;
    if (QScreen* screen = window.screen()) {
        const QRect frame = window.frameGeometry();
        picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (picture.isNull()) picture = window.grab();
    return picture.save(path);
}

int Run(const QString& outFolder, QString samplePath) {
    ApplySkin(*qApp);
    const TempDir executableFolder;
    if (samplePath.isEmpty()) samplePath = Text(BuildSample(executableFolder.Path()));

    KeptMessages messages;
    const ApplicationWindows windows =
        CreateApplicationWindows(Text(executableFolder.Path()), messages);
    TBramtolixMainForm& mainForm = *windows.BramtolixMainForm;
    mainForm.ElemFile->SetPath(QDir::toNativeSeparators(samplePath));
    mainForm.adjustSize();
    CentreOnScreen(mainForm);
    const QDir out(outFolder);
    bool saved = Save(mainForm, out.filePath("main-window.png"));

    mainForm.GenBut->setEnabled(false);
    saved = Save(mainForm, out.filePath("main-window-exporting.png")) && saved;
    mainForm.GenBut->setEnabled(true);

    mainForm.GenerateItemNames();
    const auto summary = CreateMessageBox(MessageKind::Information, messages.last, &mainForm);
    saved = Save(*summary, out.filePath("summary-box.png")) && saved;
    summary->hide();

    // The skin names its windows and parts: the file dialog keeps the plain style.
    QFileDialog browse(&mainForm, QStringLiteral("Open"),
                       BrowseStartPath(mainForm.ElemFile->Path()), AllFilesFilter());
    saved = Save(browse, out.filePath("file-dialog.png")) && saved;
    browse.hide();

    THistoryFrm& history = *windows.HistoryFrm;
    ShowHtmlPage(UpdateHistoryHtml(), *history.History);
    CentreOnScreen(history);
    saved = Save(history, out.filePath("history-window.png")) && saved;
    return saved ? 0 : 1;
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
