/*
 * Tests how ChooseWindowFolders, UserFolders, CanWriteFolder and CreateMissingFolders pick and
 * make the folders that hold the window's settings and catalogue. Before each test, init makes a
 * fresh temporary folder and points XDG_CONFIG_HOME and XDG_DATA_HOME inside it, so the expected
 * user folders on Linux are config/bramtolix and data/bramtolix there. On Windows the expected
 * user folders come from UserFolders itself. Data-driven tests take their rows from the matching
 * _data slot, where "%d" stands for the temporary folder. Checks that need to be refused by the
 * system run as another user in a child process when the test runs as root.
 */
#include "WindowFolders.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "FileError.h"
#include "ScopedEnvironment.h"
#include "ShellTestMain.h"
#include "TempDir.h"

namespace bramtolix {

namespace {

namespace fs = std::filesystem;
#ifndef _WIN32
using test::ChildAnswer;
using test::RunAsOtherUser;
using test::RunningAsRoot;
#endif
using test::ScopedEnvironment;
using test::TempDir;

// Compares paths as their UTF-16 text so that a failing QCOMPARE prints both paths readably.
QString Text(const fs::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// "%d" in a table's text stands for the test's temporary folder.
QString InTemp(QString text, const TempDir& dir) {
    // Works on its own copy of the text, e.g. "%d/cfg" with the folder /tmp/bramtolix-test-7
    // becomes "/tmp/bramtolix-test-7/cfg".
    return text.replace("%d", Text(dir.Path()));
}

// Masks the status down to its permission bits so the result compares directly with 0700 or 0755.
fs::perms ModeOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

}  // namespace

class WindowFoldersTest : public QObject {
    Q_OBJECT

  private:
    // Made anew for each test in init and dropped in cleanup, so no test sees another's files.
    std::unique_ptr<TempDir> dir_;
    // Dropped first in cleanup, before the folder its values name.
    std::unique_ptr<ScopedEnvironment> environment_;

#ifdef _WIN32
    // %LOCALAPPDATA%\bramtolix (userFoldersAreLocalAppData).
    fs::path UserSettings() const {
        return UserFolders().settings;
    }
    fs::path UserCatalogue() const {
        return UserFolders().catalogue;
    }
#else
    // Mirrors XDG_CONFIG_HOME as init sets it, with the program's own folder inside.
    fs::path UserSettings() const {
        return *dir_ / "config" / "bramtolix";
    }
    fs::path UserCatalogue() const {
        return *dir_ / "data" / "bramtolix";
    }
#endif

  private slots:
    // QTest calls this before every test function and every data row.
    void init() {
        dir_ = std::make_unique<TempDir>();
        // Another user must reach the folders made inside.
        fs::permissions(dir_->Path(), static_cast<fs::perms>(0755));
        environment_ = std::make_unique<ScopedEnvironment>();
        // Keeps UserFolders inside the temporary folder, away from the real home's configuration
        // and data.
        environment_->Set("XDG_CONFIG_HOME", QFile::encodeName(Text(*dir_ / "config")));
        environment_->Set("XDG_DATA_HOME", QFile::encodeName(Text(*dir_ / "data")));
    }

    void cleanup() {
        environment_.reset();
        dir_.reset();
    }

    // writable is what the executable's folder reports, installedPrograms names the folder given
    // as the installed one, and beside says both files go next to the executable; only a writable
    // folder that is not the installed one gives beside.
    void choosesTheFolders_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("installedPrograms");
        QTest::addColumn<bool>("beside");

        QTest::newRow("a folder its user may write") << true << "elsewhere" << true;
        QTest::newRow("a folder its user may not write") << false << "elsewhere" << false;
        QTest::newRow("the installed programs' folder, writable as for root")
            << true << "bin" << false;
#ifndef _WIN32
        // The link resolves to bin, so this row expects the same as the plain bin row: the
        // comparison must see through links.
        QTest::newRow("the installed programs' folder named through a link")
            << true << "link to bin" << false;
#endif
    }

    void choosesTheFolders() {
        QFETCH(bool, writable);
        QFETCH(QString, installedPrograms);
        QFETCH(bool, beside);
        const fs::path executable = *dir_ / "bin";
        fs::create_directory(executable);
        fs::create_directory(*dir_ / "elsewhere");
#ifndef _WIN32
        // Made on every POSIX run, whether or not the row uses it.
        fs::create_directory_symlink(executable, *dir_ / "link to bin");
#endif

        // The installed programs' folder is joined to the temporary folder, e.g. "elsewhere" names
        // a folder other than bin, so only writable decides.
        const WindowFolders folders =
            ChooseWindowFolders(executable, writable, *dir_ / installedPrograms.toStdString());

        QCOMPARE(Text(folders.settings), Text(beside ? executable : UserSettings()));
        QCOMPARE(Text(folders.catalogue), Text(beside ? executable : UserCatalogue()));
    }

    // Whoever runs it, root included, the installed window writes nothing
    // into the folder it was installed into.
    void theInstalledProgramsFolderHoldsNoFiles() {
        // The real installed programs' folder must always give the user folders, even when root
        // could write into it.
        const WindowFolders folders = ChooseWindowFolders(InstalledProgramsFolder());
        QCOMPARE(Text(folders.settings), Text(UserSettings()));
        QCOMPARE(Text(folders.catalogue), Text(UserCatalogue()));
    }

    void canWriteFolderAsksTheSystem_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("writable");
        // 0555 lets everyone read and enter but no one write.
        QTest::newRow("writable by all") << 0777 << true;
        QTest::newRow("read-only") << 0555 << false;
    }

    // Root may write anywhere, so as root another user asks.
    void canWriteFolderAsksTheSystem() {
        QFETCH(int, mode);
        QFETCH(bool, writable);
        const fs::path folder = *dir_ / "bin";
        fs::create_directory(folder);
        // Set before any child runs so the other user meets this mode; the temporary folder's 0755
        // from init lets it reach here.
        fs::permissions(folder, static_cast<fs::perms>(mode));

#ifdef _WIN32
        Q_UNUSED(writable);
        QSKIP("folder rights on Windows are access lists, not modes");
#else
        // The yes or no travels back as the child's exit status, 1 or 0.
        const auto ask = [&folder] { return ChildAnswer{CanWriteFolder(folder) ? 1 : 0, {}}; };
        // Root passes every mode check, so as root the question is asked by kOtherUser.
        const ChildAnswer answer = RunningAsRoot() ? RunAsOtherUser(ask) : ask();
        QCOMPARE(answer.status, writable ? 1 : 0);
#endif
    }

    // On Windows both files go to %LOCALAPPDATA%\bramtolix.
    void userFoldersAreLocalAppData() {
#ifndef _WIN32
        QSKIP("Windows' folders");
#else
        const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
        QVERIFY(!localAppData.isEmpty());
        // Cleaned and lower-cased because Windows paths ignore case and may differ in separators.
        const QString expected = QDir::cleanPath(localAppData + "/bramtolix").toLower();
        QCOMPARE(QDir::cleanPath(Text(UserFolders().settings)).toLower(), expected);
        QCOMPARE(QDir::cleanPath(Text(UserFolders().catalogue)).toLower(), expected);
#endif
    }

    void userFoldersFollowTheBaseDirectories_data() {
        // A null text leaves the variable unset.
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("catalogue");

        QTest::newRow("both set") << "%d/cfg"
                                  << "%d/dat"
                                  << "%d/cfg/bramtolix"
                                  << "%d/dat/bramtolix";
        // Null texts leave both variables unset, so the folders fall back to .config and
        // .local/share under HOME.
        QTest::newRow("unset") << QString() << QString() << "%d/home/.config/bramtolix"
                               << "%d/home/.local/share/bramtolix";
        QTest::newRow("empty") << ""
                               << ""
                               << "%d/home/.config/bramtolix"
                               << "%d/home/.local/share/bramtolix";
        // Relative values are ignored as the base directory rules require, giving the same result
        // as unset.
        QTest::newRow("relative values count as unset") << "cfg"
                                                        << "dat"
                                                        << "%d/home/.config/bramtolix"
                                                        << "%d/home/.local/share/bramtolix";
    }

    void userFoldersFollowTheBaseDirectories() {
#ifdef _WIN32
        QSKIP("Linux's base directories");
#endif
        QFETCH(QString, configHome);
        QFETCH(QString, dataHome);
        QFETCH(QString, settings);
        QFETCH(QString, catalogue);
        // Null text becomes nullopt, which leaves the variable unset; other text gets "%d" filled
        // in and is encoded as a file name.
        const auto valueOf = [this](const QString& text) -> std::optional<QByteArray> {
            if (text.isNull()) return std::nullopt;
            return QFile::encodeName(InTemp(text, *dir_));
        };
        // HOME lies under the temporary folder so the fallback rows have a known answer.
        environment_->Set("HOME", QFile::encodeName(Text(*dir_ / "home")));
        environment_->Set("XDG_CONFIG_HOME", valueOf(configHome));
        environment_->Set("XDG_DATA_HOME", valueOf(dataHome));

        // Called after the variables change, so it must read the environment at call time.
        const WindowFolders folders = UserFolders();
        QCOMPARE(Text(folders.settings), InTemp(settings, *dir_));
        QCOMPARE(Text(folders.catalogue), InTemp(catalogue, *dir_));
    }

    // existing is the chain made beforehand, mode0700 the folders expected to be made, mode0755
    // those that were there already.
    void createMissingFoldersMakesOnlyWhatIsMissing_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QStringList>("mode0700");
        QTest::addColumn<QStringList>("mode0755");

        QTest::newRow("nothing there") << "" << QStringList{"a", "a/b", "a/b/c"} << QStringList();
        QTest::newRow("the parents there")
            << "a/b" << QStringList{"a/b/c"} << QStringList{"a", "a/b"};
        QTest::newRow("all there") << "a/b/c" << QStringList() << QStringList{"a", "a/b", "a/b/c"};
    }

    // A folder it makes only its user may enter; one that was there keeps its mode.
    void createMissingFoldersMakesOnlyWhatIsMissing() {
#ifdef _WIN32
        QSKIP("folder modes are Linux's");
#endif
        QFETCH(QString, existing);
        QFETCH(QStringList, mode0700);
        QFETCH(QStringList, mode0755);
        if (!existing.isEmpty()) {
            // For "the parents there", a and a/b are made and set to 0755, so only c is left to
            // make and any change to a or a/b would show.
            fs::create_directories(*dir_ / existing.toStdString());
            for (const QString& folder : mode0755) {
                fs::permissions(*dir_ / folder.toStdString(), static_cast<fs::perms>(0755));
            }
        }

        // Every row asks for the same a/b/c; only what already exists differs.
        CreateMissingFolders(*dir_ / "a" / "b" / "c");

        for (const QString& folder : mode0700) {
            QCOMPARE(ModeOf(*dir_ / folder.toStdString()), static_cast<fs::perms>(0700));
        }
        for (const QString& folder : mode0755) {
            QCOMPARE(ModeOf(*dir_ / folder.toStdString()), static_cast<fs::perms>(0755));
        }
    }

    // A file where a folder must be is named as the one in the way.
    void createMissingFoldersNamesTheOneItCannotMake() {
#ifdef _WIN32
        QSKIP("the reason is Linux's ENOTDIR");
#endif
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the call.
        std::ofstream(*dir_ / "a") << "a file";
        try {
            CreateMissingFolders(*dir_ / "a" / "b" / "c");
            // Reached only if CreateMissingFolders returned without throwing.
            QFAIL("no error");
        } catch (const FileWriteError& error) {
            // The message must name a, the file in the way, not the c that was asked for, with the
            // system's text for ENOTDIR.
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Cannot write \"" + Text(*dir_ / "a") +
                         "\": " + QString::fromUtf8(std::strerror(ENOTDIR)));
        }
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::WindowFoldersTest)
#include "WindowFoldersTest.moc"
