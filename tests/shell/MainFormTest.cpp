/*
 * Drives TBramtolixMainForm end to end, with a fresh temporary folder for each test. It checks
 * that the form reads its settings file at start and stores the path field at close. It also
 * checks that the form takes dropped files and command-line names, runs the export from the
 * Generate button, and offers a system menu from its title bar. init gives each test a new TempDir
 * and RecordingMessageBoxes. ShownForm builds a form whose folders lie beside that TempDir and
 * whose messages go to the recorder, so Errors and Informations read back, in order, what the form
 * reported. Element files are built with one ID in two lists, so every successful export reports
 * one skipped duplicate. Tests needing the history window or real boxes use
 * CreateApplicationWindows or ModalMessageBoxes.
 */
#include "MainForm.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "Application.h"
#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "ElementFileBuilder.h"
#include "FileNameField.h"
#include "HistoryForm.h"
#include "IniFile.h"
#include "ListKind.h"
#include "ModalMessageBoxes.h"
#include "RecordingMessageBoxes.h"
#include "ScopedEnvironment.h"
#include "ShellTestMain.h"
#include "TempDir.h"
#include "TitleBar.h"
#include "WindowFolders.h"

namespace bramtolix {

namespace {

using elementfile::ElementFileBuilder;
using elementfile::WriteFileBytes;
using test::FolderEntries;
using test::ReadFileBytes;
using test::RecordingMessageBoxes;
using test::ScopedEnvironment;
using test::TempDir;

// The three bytes that every settings file written at close starts with, checked as its byte-order
// mark.
const QByteArray kBom("\xEF\xBB\xBF");
// The element file version that every file built here uses, and that each list's record shape is
// looked up for.
constexpr int kVersion = 156;

QString Text(const std::filesystem::path& path) {
    // Converts via UTF-16, so Cyrillic path names keep their characters in the expected texts.
    return QString::fromStdU16String(path.u16string());
}

// An element file with the item ID 123 in list 4 and again in list 7.
void WriteFileWithDuplicate(const std::filesystem::path& path) {
    ElementFileBuilder file(kVersion);
    // Each list has its own record shape, so the name's offset is looked up per list before the
    // name is written into the record.
    const int swordName = ShapeFields(ListKind(4, kVersion)).nameOffset;
    const int shieldName = ShapeFields(ListKind(7, kVersion)).nameOffset;
    // Both records carry ID 123. The expected summaries show that the one in list 7, "Shield", is
    // reported as skipped.
    file.AddRecord(4, file.Record(4, 123).Utf16At(swordName, u"Sword"));
    file.AddRecord(7, file.Record(7, 123).Utf16At(shieldName, u"Shield"));
    file.WriteTo(path);
}

// Drags `urls` onto `target` and drops them there, as the window system does.
void Drop(QWidget& target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target.rect().center();
    // The drag-enter event goes first and the drop follows, in the order the window system sends
    // them.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

// Runs `act` once on the first menu that pops up while it lives: a key
// event may open the menu only after events already waiting have run.
class OnMenu {
  public:
    explicit OnMenu(std::function<void(QMenu&)> act) : act_(std::move(act)) {
        // Polls every 10 ms for an active, visible popup menu. The timer is stopped before act_ is
        // called, so act_ runs at most once even if it opens another menu.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            timer_.stop();
            act_(*menu);
        });
        timer_.start(10);
    }

  private:
    // What to do with the first menu found; called at most once.
    std::function<void(QMenu&)> act_;
    // Keeps polling until a menu shows. As a member it ends with the OnMenu object, so nothing
    // fires after the test's scope is gone.
    QTimer timer_;
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

  private:
    // Replaced by init before each test, so the settings file, element files and catalogue of one
    // test never meet another's.
    std::unique_ptr<TempDir> dir_;
    // Takes every message the form would show in a box. Replaced by init, so Errors and
    // Informations hold only the current test's messages.
    std::unique_ptr<RecordingMessageBoxes> boxes_;

    // The settings file that ShownForm's form reads at start and writes at close, given folders
    // beside the executable in dir_.
    std::filesystem::path Settings() const { return *dir_ / "Bramtolix.ini"; }

    // The form reads its settings while being built and shown, so a settings file a test wants
    // read must be written before this call.
    std::unique_ptr<TBramtolixMainForm> ShownForm() {
        auto form = std::make_unique<TBramtolixMainForm>(BesideExecutable(dir_->Path()), *boxes_);
        form->show();
        return form;
    }

    QStringList Errors() const { return boxes_->Texts(MessageKind::Error); }

    // The main window, or the history window, shown and active; null when the
    // window system did not make it active.
    static QWidget* ShownActive(const ApplicationWindows& windows, bool history) {
        // The main form is owned by the windows structure, while the history window is reached
        // through a plain pointer.
        QWidget* window = windows.BramtolixMainForm.get();
        if (history) window = windows.HistoryFrm;
        window->show();
        window->activateWindow();
        // Keyboard tests need the window active. A null return lets the caller fail with QVERIFY
        // instead of crashing on a window that never got focus.
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }
    QStringList Informations() const { return boxes_->Texts(MessageKind::Information); }

  private slots:
    // QTest runs this before every test slot, replacing the folder and the recorder of the last
    // test.
    void init() {
        dir_ = std::make_unique<TempDir>();
        boxes_ = std::make_unique<RecordingMessageBoxes>();
    }

    void startUpRestoresTheStoredPath_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("errors");

        QTest::newRow("no settings file") << QByteArray() << "" << QStringList();
        const QString stored = QDir::toNativeSeparators("/игра/elements.data");
        QTest::newRow("a stored path")
            << kBom + "[Options]\r\nElementFile=" + stored.toUtf8() + "\r\n"
            << stored << QStringList();
        // The question mark makes the stored path invalid for the field. The field stays empty,
        // and the refusal is reported as a single error.
        QTest::newRow("a stored path the field refuses")
            << QByteArray("[Options]\r\nElementFile=/games/elements?.data\r\n") << ""
            << QStringList{"Invalid file name"};
    }

    void startUpRestoresTheStoredPath() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, field);
        QFETCH(QStringList, errors);
        // An empty settings row means that no file exists at all, not an empty file.
        if (!settings.isEmpty()) WriteFileBytes(Settings(), settings.toStdString());

        const auto form = ShownForm();
        QCOMPARE(form->ElemFile->Path(), field);
        QCOMPARE(Errors(), errors);
        // Drops are accepted whatever start-up ran into.
        QVERIFY(form->acceptDrops());
    }

    void startUpGoesOnWhenTheSettingsCannotBeRead() {
        // A folder in the settings file's place cannot be read. Start-up reports one error naming
        // the file and carries on with an empty field.
        std::filesystem::create_directory(Settings());
        const auto form = ShownForm();
        QCOMPARE(form->ElemFile->Path(), QString());
        QCOMPARE(Errors().size(), 1);
        QVERIFY2(Errors().first().contains("Bramtolix.ini"), qPrintable(Errors().first()));
        QVERIFY(form->acceptDrops());
    }

    void closeStoresTheField_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("first start, nothing typed")
            << QByteArray() << "" << kBom + "[Options]\r\nElementFile=\r\n\r\n";
        // The path is stored as typed even though no file exists there.
        QTest::newRow("a typed path that names no file")
            << QByteArray() << "/nowhere/elements.data"
            << kBom + "[Options]\r\nElementFile=/nowhere/elements.data\r\n\r\n";
        // The file is read with LF ends and written back with CR LF and the byte-order mark.
        // [Window] stays before [Options], and the comment is dropped.
        QTest::newRow("other sections kept, comments dropped")
            << QByteArray("; mine\n[Window]\nLeft = 1\n\n[Options]\nElementFile=old.data\n")
            << "new.data"
            << kBom + "[Window]\r\nLeft=1\r\n\r\n[Options]\r\nElementFile=new.data\r\n\r\n";
    }

    void closeStoresTheField() {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(QByteArray, after);
        if (!before.isEmpty()) WriteFileBytes(Settings(), before.toStdString());

        const auto form = ShownForm();
        // Cleared first, so that keyClicks leaves exactly the typed text in the field.
        form->ElemFile->Edit()->clear();
        QTest::keyClicks(form->ElemFile->Edit(), typed);
        // close returns true, meaning the close was accepted, and the settings were saved during
        // it.
        QVERIFY(form->close());
        QCOMPARE(QByteArray::fromStdString(ReadFileBytes(Settings())), after);
        QVERIFY(Errors().isEmpty());
    }

    void everyWayOfClosingStoresTheField_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("the title bar's close button") << false;
        QTest::newRow("Alt+F4") << true;
    }

    void everyWayOfClosingStoresTheField() {
        QFETCH(bool, byKeyboard);
        const auto form = ShownForm();
        form->activateWindow();
        // Both the close button and Alt+F4 act on the window only while it is active, so the test
        // waits for activation before typing.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClicks(form->ElemFile->Edit(), "/typed.data");

        if (byKeyboard) {
            QTest::keyClick(form->ElemFile->Edit(), Qt::Key_F4, Qt::AltModifier);
        } else {
            QTest::mouseClick(form->findChild<TitleBar*>()->CloseButton(), Qt::LeftButton);
        }
        QVERIFY(!form->isVisible());
        QCOMPARE(ReadIniFile(Settings()).Value("Options", "ElementFile"), QString("/typed.data"));
    }

    // The window's export holds every record of the file: memory that runs
    // out there reaches the handler as std::bad_alloc (see the export's
    // tests), which the error box names.
    void memoryThatRunsOutIsNamedInTheErrorBox() {
        // ReportErrors returns false when the action threw, after putting the message into the
        // error box.
        QVERIFY(!ReportErrors(*boxes_, [] { throw std::bad_alloc(); }));
        QCOMPARE(Errors(), QStringList{"Out of memory"});
    }

    // Settings that cannot be saved at close (their folder left to root by a
    // sudo run, say) are reported, and the window closes all the same.
    void closeThatCannotSaveSaysSoAndCloses() {
        const auto form = ShownForm();
        // A folder made at the settings path after start-up makes the save at close fail, while
        // the read at start had found nothing.
        std::filesystem::create_directory(Settings());

        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        // Exactly one error, the failed save, since start-up found no file and reported nothing.
        QCOMPARE(Errors().size(), 1);
        QVERIFY2(Errors().first().contains("Bramtolix.ini"), qPrintable(Errors().first()));
    }

    // A settings file the window refused to read at start is not its own to
    // overwrite at close: one larger than 64 KiB (refused unread, naming
    // it), a FIFO, one behind a link of another user's.
    void refusedSettingsAreNeverOverwritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too large") << "large"
                                   << "larger than 64 KiB";
#ifndef _WIN32
        QTest::newRow("a FIFO") << "fifo"
                                << "not a regular file (a FIFO)";
        QTest::newRow("behind a stranger's link") << "link"
                                                  << "symbolic link of another user";
#endif
    }

    void refusedSettingsAreNeverOverwritten() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const std::filesystem::path elsewhere = *dir_ / "elsewhere.ini";
        // A valid ElementFile line followed by 65536 semicolons, so the file is larger than 64
        // KiB.
        const std::string large = "[Options]\r\nElementFile=/kept\r\n" + std::string(65536, ';');
        if (kind == "large") WriteFileBytes(Settings(), large);
#ifndef _WIN32
        if (kind == "fifo") QCOMPARE(mkfifo(Settings().c_str(), 0600), 0);
        if (kind == "link") {
            // Giving a link to another user needs root, so without it this row is skipped.
            if (!test::RunningAsRoot()) QSKIP("needs root, to give a link to another user");
            WriteFileBytes(elsewhere, "[Options]\r\nElementFile=/kept\r\n");
            std::filesystem::create_symlink(elsewhere, Settings());
            // lchown changes the owner of the link itself, not of the file it points to.
            QCOMPARE(lchown(Settings().c_str(), test::kOtherUser, test::kOtherUser), 0);
        }
#endif

        const auto form = ShownForm();
        // Start-up reports the refused file once, naming both the file and the reason.
        QCOMPARE(Errors().size(), 1);
        QVERIFY2(Errors().first().contains("Bramtolix.ini") && Errors().first().contains(reason),
                 qPrintable(Errors().first()));
        QTest::keyClicks(form->ElemFile->Edit(), "/typed.data");
        QVERIFY(form->close());
        // Still only one error after close: the refused file is left alone without being rewritten
        // or reported again.
        QCOMPARE(Errors().size(), 1);

        if (kind == "large") QCOMPARE(ReadFileBytes(Settings()), large);
        if (kind == "fifo") QVERIFY(std::filesystem::is_fifo(Settings()));
        // The link stays a link, and the file it points to keeps its bytes.
        if (kind == "link") {
            QVERIFY(std::filesystem::is_symlink(Settings()));
            QCOMPARE(ReadFileBytes(elsewhere), std::string("[Options]\r\nElementFile=/kept\r\n"));
        }
    }

    void dropNamesTheFile_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("errors");

        // A name of 300 "n" characters, so the whole path is longer than the 256 characters the
        // drop keeps.
        const QString longPath = "/games/" + QString(300, u'n') + ".data";
        QTest::newRow("several files: the first counts")
            << QList<QUrl>{QUrl::fromLocalFile("/games/first.data"),
                           QUrl::fromLocalFile("/games/second.data")}
            << QDir::toNativeSeparators("/games/first.data") << QStringList();
        QTest::newRow("a folder") << QList<QUrl>{QUrl::fromLocalFile("/games/data")}
                                  << QDir::toNativeSeparators("/games/data") << QStringList();
        QTest::newRow("a longer path is cut to 256 characters")
            << QList<QUrl>{QUrl::fromLocalFile(longPath)}
            << QDir::toNativeSeparators(longPath).first(256) << QStringList();
        // A refused drop leaves the earlier path and reports one error.
        QTest::newRow("a path the field refuses")
            << QList<QUrl>{QUrl::fromLocalFile("/games/what?.data")}
            << QDir::toNativeSeparators("/earlier") << QStringList{"Invalid file name"};
        // A URL that is not a local file is ignored without any message.
        QTest::newRow("no local file") << QList<QUrl>{QUrl("https://example.org/e.data")}
                                       << QDir::toNativeSeparators("/earlier") << QStringList();
    }

    void dropNamesTheFile() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, field);
        QFETCH(QStringList, errors);
        const auto form = ShownForm();
        form->ElemFile->SetPath(QDir::toNativeSeparators("/earlier"));

        // Dropped on the text, taken by the window.
        Drop(*form->ElemFile->Edit(), urls);
        QCOMPARE(form->ElemFile->Path(), field);
        QCOMPARE(Errors(), errors);
        // A drop starts no export.
        QVERIFY(Informations().isEmpty());
        // The catalogue does not exist, so no export wrote it.
        QVERIFY(!std::filesystem::exists(form->CataloguePath()));
    }

    // A file dropped on the program's icon arrives as its first argument.
    void commandLineNamesTheFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("errorCount");
        // Relative arguments are resolved against the current folder, which is read here so the
        // expectation matches.
        const QString cwd = QDir::currentPath();
        QTest::newRow("no argument")
            << QStringList{"bramtolix"} << QDir::toNativeSeparators("/earlier") << 0;
        const QString full = QDir::rootPath() + "games/elements.data";
        QTest::newRow("a full path")
            << QStringList{"bramtolix", full} << QDir::toNativeSeparators(full) << 0;
        // Only the first argument after the program name counts; the third one is ignored.
        QTest::newRow("a relative path, made full")
            << QStringList{"bramtolix", "data/elements.data", "ignored"}
            << QDir::toNativeSeparators(cwd + "/data/elements.data") << 0;
        // A refused argument keeps the earlier path and reports one error.
        QTest::newRow("a path the field refuses") << QStringList{"bramtolix", "/games/a|b.data"}
                                                  << QDir::toNativeSeparators("/earlier") << 1;
    }

    void commandLineNamesTheFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, field);
        QFETCH(int, errorCount);
        const auto form = ShownForm();
        form->ElemFile->SetPath(QDir::toNativeSeparators("/earlier"));
        NameFileFromCommandLine(*form, arguments);
        QCOMPARE(form->ElemFile->Path(), field);
        QCOMPARE(Errors().size(), errorCount);
    }

    void generateButtonRunsTheExport_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("blockCatalogue");
        QTest::addColumn<QStringList>("informations");
        QTest::addColumn<int>("errorCount");

        // The folder in the summary ends with the native separator, so the expectation uses it
        // too.
        const QString separator = QDir::separator();
        QTest::newRow("no path") << "" << false << QStringList{"Сначала выберите файл"} << 0;
        QTest::newRow("no such file")
            << "missing.data" << false << QStringList{"%1 не найден"} << 0;
        QTest::newRow("a file with a duplicate ID")
            << "elements.data" << false
            << QStringList{"Файл сохранен в папке %0" + separator +
                           "\r\nПропущено дабл ID: 1\r\n123 - Shield (7 list)"}
            << 0;
        // A folder where the catalogue should go makes the write fail, giving no summary and one
        // error.
        QTest::newRow("the catalogue cannot be written")
            << "elements.data" << true << QStringList() << 1;
    }

    void generateButtonRunsTheExport() {
        QFETCH(QString, fileName);
        QFETCH(bool, blockCatalogue);
        QFETCH(QStringList, informations);
        QFETCH(int, errorCount);
        const QString folder = Text(dir_->Path());
        const QString path =
            fileName.isEmpty() ? QString() : QDir::toNativeSeparators(folder + "/" + fileName);
        // Fills in the expected texts: %0 becomes the folder and %1 the file's path. For example,
        // with folder /tmp/x, "%1 не найден" becomes "/tmp/x/missing.data не найден".
        for (QString& text : informations) text = text.replace("%0", folder).replace("%1", path);
        // The element file is written in every row, so "missing.data" fails only because of its
        // name.
        WriteFileWithDuplicate(*dir_ / "elements.data");
        // items_ext.txt is the catalogue's place beside the executable, as the test of a file
        // named like the catalogue shows.
        if (blockCatalogue) std::filesystem::create_directory(*dir_ / "items_ext.txt");

        const auto form = ShownForm();
        form->ElemFile->SetPath(path);
        QList<bool> enabledWhileShown;
        // Called while each box is shown, recording whether the button was enabled at that moment.
        boxes_->whileShown = [&] { enabledWhileShown.append(form->GenBut->isEnabled()); };

        QTest::mouseClick(form->GenBut, Qt::LeftButton);

        QCOMPARE(Informations(), informations);
        QCOMPARE(Errors().size(), errorCount);
        // Disabled while the export runs, enabled once it has ended in any way.
        for (qsizetype i = 0; i < informations.size(); ++i) QVERIFY(!enabledWhileShown[i]);
        QVERIFY(form->GenBut->isEnabled());
    }

    // The catalogue's path beside the executable is fixed: an element file
    // kept under that name is refused in the error box, and stays as it was.
    void anElementFileNamedLikeTheCatalogueIsNeverReplaced() {
        const std::filesystem::path element = *dir_ / "items_ext.txt";
        WriteFileWithDuplicate(element);
        const std::string bytes = ReadFileBytes(element);
        const auto form = ShownForm();
        // The field names the very file the export would write its catalogue to.
        form->ElemFile->SetPath(Text(element));

        QTest::mouseClick(form->GenBut, Qt::LeftButton);

        QCOMPARE(Informations(), QStringList());
        // The error names both paths and says why. No summary is shown, since nothing was written.
        QCOMPARE(Errors(), QStringList{"Cannot write \"" + Text(form->CataloguePath()) +
                                       "\": that is the element file \"" + Text(element) +
                                       "\" itself, which is only ever read"});
        // The element file's bytes are unchanged.
        QCOMPARE(ReadFileBytes(element), bytes);
        QVERIFY(form->GenBut->isEnabled());
    }

    // Installed where its user may not write, and where root must not leave
    // files either: the settings go to the user's configuration folder and
    // the catalogue to the user's data folder, each made when first needed.
    void anInstalledWindowKeepsItsFilesInTheUsersFolders() {
#ifdef _WIN32
        QSKIP("Linux's base directories; Windows' folders: WindowFoldersTest");
#endif
        const std::filesystem::path executable = *dir_ / "bin";
        std::filesystem::create_directory(executable);
        // Read and execute only, so CanWriteFolder reports the folder as not writable and
        // ChooseWindowFolders turns to the user's folders.
        std::filesystem::permissions(executable, static_cast<std::filesystem::perms>(0555));
        ScopedEnvironment environment;
        // Both base directories point into dir_, so nothing is written outside the temporary
        // folder.
        environment.Set("XDG_CONFIG_HOME", QFile::encodeName(Text(*dir_ / "config")));
        environment.Set("XDG_DATA_HOME", QFile::encodeName(Text(*dir_ / "data")));
        const WindowFolders folders =
            ChooseWindowFolders(executable, CanWriteFolder(executable), executable);
        const std::filesystem::path element = *dir_ / "elements.data";
        WriteFileWithDuplicate(element);

        auto form = std::make_unique<TBramtolixMainForm>(folders, *boxes_);
        form->show();
        form->ElemFile->SetPath(Text(element));
        QTest::mouseClick(form->GenBut, Qt::LeftButton);
        QVERIFY(form->close());

        // The catalogue ends up in a "bramtolix" folder under the data base directory, made by the
        // export itself.
        const std::filesystem::path data = *dir_ / "data" / "bramtolix";
        QCOMPARE(Informations(),
                 QStringList{"Файл сохранен в папке " + Text(data) + QDir::separator() +
                             "\r\nПропущено дабл ID: 1\r\n123 - Shield (7 list)"});
        QVERIFY(Errors().isEmpty());
        QVERIFY(std::filesystem::is_regular_file(data / "items_ext.txt"));
        const std::filesystem::path settings = *dir_ / "config" / "bramtolix" / "Bramtolix.ini";
        QCOMPARE(ReadIniFile(settings).Value("Options", "ElementFile"), Text(element));
        // Nothing was written beside the executable.
        QVERIFY(FolderEntries(executable).empty());

        // The next start finds the path there.
        form = std::make_unique<TBramtolixMainForm>(folders, *boxes_);
        // The path restored by the new form comes from the settings in the configuration folder.
        QCOMPARE(form->ElemFile->Path(), Text(element));
    }

    void titleBarMovesTheWindowOnlyPastTheDragDistance() {
        const auto form = ShownForm();
        auto* titleBar = form->findChild<TitleBar*>();
        QVERIFY(titleBar);
        const QPoint start = form->pos();
        const QPoint press(100, 10);
        const int step = QApplication::startDragDistance() + 10;

        QTest::mousePress(titleBar, Qt::LeftButton, {}, press);
        // A one-pixel move is below the drag distance, so the window stays where it was.
        QTest::mouseMove(titleBar, press + QPoint(1, 0));
        QCOMPARE(form->pos(), start);

        // Past the distance, the window moves by the whole displacement from the press, not just
        // by the part beyond the threshold.
        QTest::mouseMove(titleBar, press + QPoint(step, 0));
        QCOMPARE(form->pos(), start + QPoint(step, 0));
        QTest::mouseRelease(titleBar, Qt::LeftButton, {}, press);

        // A quick click afterwards moves nothing.
        const QPoint moved = form->pos();
        // mouseClick both presses and releases, so the move after it has no button held.
        QTest::mouseClick(titleBar, Qt::LeftButton, {}, press);
        QTest::mouseMove(titleBar, press + QPoint(step, 0));
        QCOMPARE(form->pos(), moved);
    }

    void titleMenuOffersWhatTheWindowCan_data() {
        QTest::addColumn<bool>("ofHistory");
        QTest::addColumn<QString>("openedBy");
        QTest::addColumn<QStringList>("entries");
        const QStringList ofMainWindow{
            "&Restore (disabled)",  "&Move", "&Size (disabled)", "Mi&nimise",
            "Ma&ximise (disabled)", "",      "&Close, Alt+F4"};
        // Three ways of opening the same menu, each expected to list the same entries.
        for (const char* way : {"right click", "icon", "Alt+Space"}) {
            QTest::addRow("main window, by %s", way) << false << way << ofMainWindow;
        }
        // The history window can be resized but not minimised, so the enabled entries are
        // reversed.
        QTest::newRow("history window, by right click")
            << true << "right click"
            << QStringList{"&Restore (disabled)", "&Move", "&Size",         "Mi&nimise (disabled)",
                           "Ma&ximise",           "",      "&Close, Alt+F4"};
    }

    void titleMenuOffersWhatTheWindowCan() {
        QFETCH(bool, ofHistory);
        QFETCH(QString, openedBy);
        QFETCH(QStringList, entries);
        const ApplicationWindows windows = CreateApplicationWindows(Text(dir_->Path()), *boxes_);
        QWidget* window = ShownActive(windows, ofHistory);
        QVERIFY(window);
        // Only a title bar that is a direct child of the window counts.
        auto* titleBar = window->findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList shown;
        // The menu may open only after events already waiting have run. It is therefore read from
        // OnMenu's timer once it is visible, then closed so that the click or key call returns.
        const OnMenu read([&](QMenu& menu) {
            for (const QAction* action : menu.actions()) {
                QString entry = action->text();
                if (!action->isEnabled()) entry += " (disabled)";
                // A disabled "&Size" becomes "&Size (disabled)", and Close with its shortcut
                // becomes "&Close, Alt+F4".
                if (!action->shortcut().isEmpty()) entry += ", " + action->shortcut().toString();
                shown.append(entry);
            }
            menu.close();
        });

        if (openedBy == "right click") {
            QTest::mouseClick(titleBar, Qt::RightButton, {}, QPoint(100, 10));
        } else if (openedBy == "icon") {
            QTest::mouseClick(titleBar->findChild<QLabel*>("TitleIcon"), Qt::LeftButton);
        } else {
            // Alt+Space is sent to the window handle, as a key event from the window system would
            // be.
            QTest::keyClick(window->windowHandle(), Qt::Key_Space, Qt::AltModifier);
        }
        QCOMPARE(shown, entries);
    }

    // The system menu's Move or Size (the menu's opening is the case above);
    // then the arrows move the window or its right and bottom edges by 8
    // pixels, Enter keeps that and Escape undoes it. A window of fixed size
    // has its Size entry disabled.
    void movedAndSizedFromTheKeyboard_data() {
        QTest::addColumn<bool>("ofHistory");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QSize>("grown");
        // Two Right presses and one Down at 8 pixels each give a move of (16, 8).
        QTest::newRow("main window moved, Enter keeps it")
            << false << "Move"
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}
            << QPoint(16, 8) << QSize(0, 0);
        QTest::newRow("main window moved, Escape undoes it")
            << false << "Move" << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape}
            << QPoint() << QSize(0, 0);
        // Size is disabled for the main window, so no entry is triggered and the keys change
        // nothing.
        QTest::newRow("main window cannot be sized")
            << false << "Size" << QList<int>{Qt::Key_Right, Qt::Key_Return} << QPoint()
            << QSize(0, 0);
        // One Right and two Downs grow the width by 8 and the height by 16, with the position
        // fixed.
        QTest::newRow("history window sized, Enter keeps it")
            << true << "Size"
            << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QPoint()
            << QSize(8, 16);
    }

    void movedAndSizedFromTheKeyboard() {
        QFETCH(bool, ofHistory);
        QFETCH(QString, entry);
        QFETCH(QList<int>, keys);
        QFETCH(QPoint, moved);
        QFETCH(QSize, grown);
        const ApplicationWindows windows = CreateApplicationWindows(Text(dir_->Path()), *boxes_);
        QWidget* window = ShownActive(windows, ofHistory);
        QVERIFY(window);
        const QRect before = window->geometry();

        auto* titleBar = window->findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly);
        const auto menu = titleBar->CreateSystemMenu();
        for (QAction* action : menu->actions()) {
            // Entries are matched without their "&" and only when enabled, so a disabled entry is
            // never triggered.
            if (action->text().remove('&') == entry && action->isEnabled()) action->trigger();
        }
        for (const int key : keys) QTest::keyClick(window->windowHandle(), Qt::Key(key));

        QCOMPARE(window->pos(), before.topLeft() + moved);
        QCOMPARE(window->size(), before.size() + grown);
        // No widget may keep the keyboard grabbed once Enter or Escape has ended the mode.
        QVERIFY(!QWidget::keyboardGrabber());
    }

    // The whole round as a keyboard user makes it, with real boxes: type a
    // path, Tab to the Generate button, Enter, Enter on the summary, then a
    // stray key. The focus is back on the button with nothing selected in
    // the field, so the path stays as typed and is saved so at close.
    void theWholeRoundWorksFromTheKeyboard() {
        const std::filesystem::path data = *dir_ / "elements.data";
        WriteFileWithDuplicate(data);
        // Real modal boxes are used here, so the summary must be answered with a key press.
        ModalMessageBoxes modalBoxes;
        TBramtolixMainForm form(BesideExecutable(dir_->Path()), modalBoxes);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWindow* window = form.windowHandle();
        // The field has the focus at start, so typing goes straight into it.
        QCOMPARE(QApplication::focusWidget(), form.ElemFile->Edit());

        const QString path = Text(data);
        // Each character of the path is typed as a separate key press on the window.
        for (const QChar c : path) QTest::keyClick(window, c.toLatin1());
        QCOMPARE(form.ElemFile->Path(), path);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.GenBut);

        QString summary;
        QTimer closer;
        // Answers the first visible box with Return and keeps its text. Later ticks do nothing
        // once summary is set.
        connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !summary.isEmpty()) return;
            summary = box->text();
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        closer.start(10);
        // Return on the focused Generate button runs the export. The call returns only after the
        // modal summary has been answered.
        QTest::keyClick(window, Qt::Key_Return);
        closer.stop();

        QVERIFY2(summary.contains("Пропущено дабл ID: 1"), qPrintable(summary));
        // No box is left open after Return answered it.
        QVERIFY(!QApplication::activeModalWidget());
        // The window system gives the window back its activation.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.GenBut);
        QVERIFY(!form.ElemFile->Edit()->hasSelectedText());
        // The stray key lands on the button, not in the field.
        QTest::keyClick(window, 'x');
        QCOMPARE(form.ElemFile->Path(), path);

        QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!form.isVisible());
        // The typed path, unchanged by the stray key, is what close saved.
        QCOMPARE(ReadIniFile(Settings()).Value("Options", "ElementFile"), path);
    }

    void historyButtonShowsTheHistoryModally() {
        const ApplicationWindows windows = CreateApplicationWindows(Text(dir_->Path()), *boxes_);
        windows.BramtolixMainForm->show();
        THistoryFrm* history = windows.HistoryFrm;
        QWidget* modalWhileShown = nullptr;
        QString pageWhileShown;
        // Queued before the click, so it runs inside the modal loop that the history button
        // starts, and reject lets the click return.
        QMetaObject::invokeMethod(
            history,
            [&] {
                modalWhileShown = QApplication::activeModalWidget();
                pageWhileShown = history->History->toPlainText();
                history->reject();
            },
            Qt::QueuedConnection);

        QTest::mouseClick(windows.BramtolixMainForm->TsHistory, Qt::LeftButton);

        QCOMPARE(modalWhileShown, history);
        // The view's plain text starts with the heading of the version 1.9 entry.
        QVERIFY(pageWhileShown.startsWith("Версия 1.9"));
        QVERIFY(!history->isVisible());
        // No message box was used along the way.
        QVERIFY(boxes_->messages.isEmpty());
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::MainFormTest)
#include "MainFormTest.moc"
