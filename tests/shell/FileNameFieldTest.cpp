/*
 * Qt tests for FileNameField, a text field with a browse button that holds a file path. They check
 * which paths SetPath refuses, and how typing and pasting are held to kTypingLimit while a longer
 * path set by the program stays whole. They also check where browsing starts, how the browse
 * dialog is set up, and that the button, F4 and Alt+Down put a chosen file into the field. Each
 * test builds its own field; the temporary folder is both the dialog's configuration home and the
 * place of the chosen file.
 */
#include "FileNameField.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ScopedEnvironment.h"
#include "ShellTestMain.h"
#include "TempDir.h"

namespace bramtolix {

class FileNameFieldTest : public QObject {
    Q_OBJECT

  private slots:
    // The file dialog keeps its state in the user's configuration: here in
    // the test's own folder.
    void initTestCase() {
        // The path goes through QFile::encodeName, so a non-ASCII temporary folder still works as
        // an environment value.
        environment_.Set(
            "XDG_CONFIG_HOME",
            QFile::encodeName(QString::fromStdU16String((dir_ / "config").u16string())));
    }

    void pathFromTheProgram_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");

        // A forward slash is refused only where the platform's separator is something else.
        const bool slashIsSeparator = QDir::separator() == u'/';
        QTest::newRow("a full path")
            << QDir::toNativeSeparators("/games/data/elements.data") << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces, quotes of another kind, non-ASCII")
            << "  'моя игра' [1] elements.data" << true;
        QTest::newRow("forward slash") << "C:/games/elements.data" << slashIsSeparator;
        QTest::newRow("less-than sign") << "a<b.data" << false;
        QTest::newRow("greater-than sign") << "a>b.data" << false;
        QTest::newRow("double quote") << "\"elements.data\"" << false;
        QTest::newRow("vertical bar") << "a|b.data" << false;
        QTest::newRow("asterisk") << "*.data" << false;
        QTest::newRow("question mark") << "elements.dat?" << false;
    }

    void pathFromTheProgram() {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        FileNameField field;
        // A first path is set so that a refused path can be shown to leave it in place.
        field.SetPath("earlier");
        try {
            field.SetPath(path);
            QVERIFY2(accepted, "a refused path was taken");
            QCOMPARE(field.Path(), path);
        } catch (const InvalidFileNameError& error) {
            QVERIFY2(!accepted, "an acceptable path was refused");
            QCOMPARE(QString::fromUtf8(error.what()), QString("Invalid file name"));
            QCOMPARE(field.Path(), QString("earlier"));
        }
    }

    void typingStopsAtTheLimit() {
        FileNameField field;
        // 300 keystrokes, more than the limit, leave exactly kTypingLimit characters.
        QTest::keyClicks(field.Edit(), QString(300, u'a'));
        QCOMPARE(field.Path().size(), FileNameField::kTypingLimit);
    }

    void pastingStopsAtTheLimit() {
        FileNameField field;
        QTest::keyClicks(field.Edit(), "/x/");
        field.Edit()->setCursorPosition(1);
        // Inserting 300 'b's after the first '/' of "/x/" keeps only kTypingLimit - 3 of them, so
        // the text fills the limit exactly and the cursor ends after the last kept 'b', at 1 +
        // (kTypingLimit - 3).
        field.Edit()->insert(QString(300, u'b'));
        const QString expected = "/" + QString(FileNameField::kTypingLimit - 3, u'b') + "x/";
        QCOMPARE(field.Path(), expected);
        QCOMPARE(field.Edit()->cursorPosition(), FileNameField::kTypingLimit - 2);
    }

    void aLongerPathFromTheProgramStaysWholeAndCanBeShortened() {
        FileNameField field;
        const QString longPath = QDir::separator() + QString(299, u'c');
        // SetPath does not cut a path to the limit: 300 characters are kept whole.
        field.SetPath(longPath);
        QCOMPARE(field.Path(), longPath);

        field.Edit()->setFocus();
        field.Edit()->end(false);
        // Typing onto a path already over the limit adds nothing, but deleting still works, so
        // Backspace drops the last 'c'.
        QTest::keyClicks(field.Edit(), "z");
        QCOMPARE(field.Path(), longPath);

        QTest::keyClick(field.Edit(), Qt::Key_Backspace);
        QCOMPARE(field.Path(), longPath.first(299));
    }

    void browsingStartsAtTheCurrentPath_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("start");

        // QDir::path() gives the folder with '/' separators, matching the paths built below.
        const QString folder = QDir(QString::fromStdU16String(dir_.Path().u16string())).path();
        QTest::newRow("a file in an existing folder")
            << folder + "/elements.data" << folder + "/elements.data";
        // With a missing folder, browsing starts from the file name alone; a path ending in '/'
        // starts at the folder without that slash.
        QTest::newRow("a file in a missing folder") << folder + "/missing/elements.data"
                                                    << "elements.data";
        QTest::newRow("a folder") << folder + "/" << folder;
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void browsingStartsAtTheCurrentPath() {
        QFETCH(QString, current);
        QFETCH(QString, start);
        QCOMPARE(BrowseStartPath(current), start);
    }

    // Qt's own dialog, which wears the skin, on every platform.
    void browseDialogIsQtsOwnAndPicksOneExistingFile() {
        const QString folder = QDir(QString::fromStdU16String(dir_.Path().u16string())).path();
        // The current path names a file in the temporary folder, so the dialog must open in that
        // folder.
        const auto dialog = CreateBrowseDialog(nullptr, folder + "/elements.data");
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->nameFilters(), QStringList{AllFilesFilter()});
        QCOMPARE(dialog->windowTitle(), QString("Open"));
        QCOMPARE(dialog->directory().path(), folder);
    }

    // The button, or F4 or Alt+Down in the text, opens the dialog.
    void browseButtonPutsTheChosenFileInTheField_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("a click on the button") << QKeySequence();
        QTest::newRow("F4") << QKeySequence(Qt::Key_F4);
        QTest::newRow("Alt+Down") << QKeySequence(Qt::ALT | Qt::Key_Down);
    }

    void browseButtonPutsTheChosenFileInTheField() {
        QFETCH(QKeySequence, keys);
        const QString folder = QDir(QString::fromStdU16String(dir_.Path().u16string())).path();
        const QString chosen = folder + "/chosen.data";
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FileNameField field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.Edit()->setFocus();
        bool qtsOwn = false;
        QTimer chooser;
        // The timer polls every 10 ms until a file dialog is the visible active modal widget, then
        // fills it in and accepts it once.
        connect(&chooser, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            chooser.stop();
            qtsOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
            // Typed as a user would: selectFile() leaves a focused name alone.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        chooser.start(10);

        if (keys.isEmpty()) {
            QTest::mouseClick(field.BrowseButton(), Qt::LeftButton);
        } else {
            // The keys go to the field's window, where the focused edit receives them.
            QTest::keySequence(field.windowHandle(), keys);
        }
        // qtsOwn is read right after the click or keys, so the dialog must have opened and been
        // accepted before they return.
        QVERIFY(qtsOwn);
        // The field shows the chosen path with the platform's native separators.
        QCOMPARE(field.Path(), QDir::toNativeSeparators(chosen));
    }

    void droppedFilesAreNotTakenAsText() {
        FileNameField field;
        // With drops turned off in the edit, a dragged file cannot land in it as text.
        QVERIFY(!field.Edit()->acceptDrops());
    }

  private:
    // Members are built before initTestCase runs, so dir_ exists when XDG_CONFIG_HOME is set.
    test::TempDir dir_;
    test::ScopedEnvironment environment_;
};

}  // namespace bramtolix

// Runs this test class through the shell's test main; the included moc output supplies the
// Q_OBJECT code for a class declared in this .cpp file.
BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::FileNameFieldTest)
#include "FileNameFieldTest.moc"
