/*
 * Builds and runs the program's windows. CreateApplicationWindows makes the main window and its
 * history child and routes the main window's history request to the history window through
 * ReportErrors. NameFileFromCommandLine puts a file from the command line into the main window's
 * field. RunApplication sets the name, icon and skin before any window exists, then sizes, centres
 * and shows the main window and enters the event loop.
 */
#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "HistoryForm.h"
#include "MainForm.h"
#include "ModalMessageBoxes.h"
#include "Skin.h"
#include "WindowFolders.h"
#include "WindowPlacement.h"

namespace bramtolix {

ApplicationWindows CreateApplicationWindows(const QString& executableFolder, MessageBoxes& boxes) {
    ApplicationWindows windows;
    windows.BramtolixMainForm = std::make_unique<TBramtolixMainForm>(
        ChooseWindowFolders(executableFolder.toStdU16String()), boxes);
    // The main window is the Qt parent here, so the history window is deleted with it; the raw
    // pointer in ApplicationWindows does not own it.
    windows.HistoryFrm = new THistoryFrm(windows.BramtolixMainForm.get());
    THistoryFrm* history = windows.HistoryFrm;
    QObject::connect(
        windows.BramtolixMainForm.get(), &TBramtolixMainForm::HistoryRequested, history,
        [history, &boxes] { ReportErrors(boxes, [history] { history->ShowHistory(); }); });
    return windows;
}

void NameFileFromCommandLine(TBramtolixMainForm& mainForm, const QStringList& arguments) {
    // arguments[0] is the program itself, so a file name needs at least two entries; an empty one
    // leaves the field untouched.
    if (arguments.size() < 2 || arguments[1].isEmpty()) return;
    mainForm.NameElementFile(QDir::toNativeSeparators(QFileInfo(arguments[1]).absoluteFilePath()));
}

int RunApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Bramtolix"));
    QApplication::setWindowIcon(ApplicationIcon());
    ApplySkin(application);

    // Declared before `windows`, so it is destroyed after them, as CreateApplicationWindows
    // requires.
    ModalMessageBoxes boxes;
    const ApplicationWindows windows =
        CreateApplicationWindows(QCoreApplication::applicationDirPath(), boxes);
    TBramtolixMainForm& mainForm = *windows.BramtolixMainForm;
    NameFileFromCommandLine(mainForm, QCoreApplication::arguments());
    // Sizing comes before centring, so CentreOnScreen works with the laid-out size.
    mainForm.adjustSize();
    CentreOnScreen(mainForm);
    mainForm.show();
    return application.exec();
}

}  // namespace bramtolix
