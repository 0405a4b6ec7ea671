#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;

namespace bramtolix {

class MessageBoxes;
class TBramtolixMainForm;
class THistoryFrm;

// The windows of the program, created hidden: the main window first, the
// update history window second (owned by the main window).
struct ApplicationWindows {
    std::unique_ptr<TBramtolixMainForm> BramtolixMainForm;
    THistoryFrm* HistoryFrm = nullptr;
};

// Creates both windows, the main window keeping its files where a copy run
// from `executableFolder` keeps them (see WindowFolders.h), and lets the main
// window's history button show the history window; errors on the way reach
// `boxes`, which must outlive them.
ApplicationWindows CreateApplicationWindows(const QString& executableFolder, MessageBoxes& boxes);

// The file named on the program's command line (dropped on its icon, "Open
// with"), `arguments` as QCoreApplication::arguments() gives them, goes into
// the main window's field as a full path, as a dropped file does. Further
// arguments are ignored.
void NameFileFromCommandLine(TBramtolixMainForm& mainForm, const QStringList& arguments);

// Skins the application, creates the windows for the executable's folder, shows
// the main window in the middle of the screen and runs the message loop.
// The language table must exist already.
int RunApplication(QApplication& application);

}  // namespace bramtolix
