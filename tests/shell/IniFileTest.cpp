/*
 * Checks IniFile's parse, look-up, change and serialize cycle, and the ReadIniFile and
 * WriteIniFile calls that carry it to and from disk. Parse takes raw bytes. Value finds a key by
 * section and key name without regard to case, and returns the fallback (empty unless one is
 * given) when either is missing. SetValue changes the key or adds it, and Serialize rebuilds the
 * whole file. The serialized form is pinned down: a byte-order mark, CR LF line ends and an empty
 * line after each section. Comments, empty lines and lines before the first section are dropped,
 * while the remaining sections and keys keep their spelling and order. Files that cannot be read
 * throw FileReadError, naming the path and the reason.
 */
#include "IniFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QObject>
#include <QTest>

#include "FileError.h"
#include "ShellTestMain.h"
#include "TempDir.h"

namespace bramtolix {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// The three bytes that every serialized file starts with, checked as its byte-order mark.
const QByteArray kBom("\xEF\xBB\xBF");

IniFile Parse(const QByteArray& bytes) {
    // The view uses the array's size and not a terminating zero, so every byte of the test data is
    // parsed.
    return IniFile::Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QByteArray Serialized(const IniFile& ini) {
    return QByteArray::fromStdString(ini.Serialize());
}

}  // namespace

class IniFileTest : public QObject {
    Q_OBJECT

  private slots:
    void readsTheValueByItsRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("byte-order mark") << kBom + "[Options]\r\nElementFile=C:\\e.data\r\n"
                                         << "C:\\e.data";
        QTest::newRow("no byte-order mark")
            << QByteArray("[Options]\r\nElementFile=/e.data\r\n") << "/e.data";
        // A lone CR ends a line as well, so "[Other]" and "k=v" are two lines. The last line needs
        // no line end at all.
        QTest::newRow("LF and lone CR line ends")
            << QByteArray("[Other]\rk=v\n[Options]\nElementFile=/e.data") << "/e.data";
        QTest::newRow("spaces and tabs around the line and the equals sign")
            << QByteArray("  [Options] \r\n\t ElementFile \t=  /e.data \t\r\n") << "/e.data";
        QTest::newRow("spaces inside the value stay")
            << QByteArray("[Options]\r\nElementFile=/my games/e.data\r\n") << "/my games/e.data";
        QTest::newRow("names match without regard to case")
            << QByteArray("[OPTIONS]\r\nelementfile=/e.data\r\n") << "/e.data";
        QTest::newRow("spaces inside the brackets")
            << QByteArray("[ Options ]\r\nElementFile=/e.data\r\n") << "/e.data";
        QTest::newRow("UTF-8 text")
            << QByteArray("[Options]\r\nElementFile=/игра/e.data\r\n") << "/игра/e.data";
        // Only the first equals sign splits the line, so the value keeps the second one.
        QTest::newRow("an equals sign inside the value")
            << QByteArray("[Options]\r\nElementFile=/a=b\r\n") << "/a=b";
        QTest::newRow("empty value") << QByteArray("[Options]\r\nElementFile=\r\n") << "";
        QTest::newRow("commented out") << QByteArray("[Options]\r\n;ElementFile=/e.data\r\n") << "";
        // A key above every section header belongs to no section, so it is not found under
        // Options.
        QTest::newRow("before the first section")
            << QByteArray("ElementFile=/e.data\r\n[Options]\r\n") << "";
        QTest::newRow("in another section")
            << QByteArray("[Other]\r\nElementFile=/e.data\r\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    void readsTheValueByItsRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(Parse(bytes).Value("Options", "ElementFile"), expected);
    }

    // The fallback covers both a key missing from a present section and a section that is absent
    // altogether.
    void missingValueGivesTheFallback() {
        const IniFile ini = Parse("[Options]\r\n");
        QCOMPARE(ini.Value("Options", "ElementFile", "none"), QString("none"));
        QCOMPARE(ini.Value("Window", "Left", "none"), QString("none"));
    }

    void writesTheWholeFileAfterAChange_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("after");

        // Even when nothing was read, the output starts with the byte-order mark and ends the
        // section with an empty line.
        QTest::newRow("from nothing, empty path")
            << QByteArray() << "" << kBom + "[Options]\r\nElementFile=\r\n\r\n";
        QTest::newRow("from nothing, a path")
            << QByteArray() << "/игра/e.data"
            << kBom + "[Options]\r\nElementFile=/игра/e.data\r\n\r\n";
        // The comments, the empty line and "stray=1" (which stands before any section) are
        // dropped, as are the spaces around the equals sign. [Window] and [Tail] keep their places
        // around the changed section.
        QTest::newRow("other sections and keys survive; comments and empty lines do not")
            << QByteArray(
                   "; written by hand\r\nstray=1\r\n[Window]\r\nLeft = 10\r\n\r\n"
                   "; the last file\r\n[Options]\r\nOther=x\r\nElementFile=/old\r\n"
                   "[Tail]\r\nk=v\r\n")
            << "/new"
            << kBom +
                   "[Window]\r\nLeft=10\r\n\r\n[Options]\r\nOther=x\r\nElementFile=/new\r\n\r\n"
                   "[Tail]\r\nk=v\r\n\r\n";
        QTest::newRow("read without a byte-order mark, written with one")
            << QByteArray("[Options]\nElementFile=/old\n") << "/new"
            << kBom + "[Options]\r\nElementFile=/new\r\n\r\n";
        // "flag" has no equals sign and is still kept as it stands. The new key goes after the
        // section's last line.
        QTest::newRow("the key added to its section, other lines kept")
            << QByteArray("[Options]\r\nflag\r\nOther=x\r\n") << "/new"
            << kBom + "[Options]\r\nflag\r\nOther=x\r\nElementFile=/new\r\n\r\n";
        QTest::newRow("the section added after the others")
            << QByteArray("[Window]\r\nLeft=10\r\n") << "/new"
            << kBom + "[Window]\r\nLeft=10\r\n\r\n[Options]\r\nElementFile=/new\r\n\r\n";
        // The key is found without regard to case. The new value is then written under the
        // section's and key's existing spelling, not under the spelling passed to SetValue.
        QTest::newRow("the key keeps its spelling")
            << QByteArray("[options]\r\nelementFILE=/old\r\n") << ""
            << kBom + "[options]\r\nelementFILE=\r\n\r\n";
    }

    void writesTheWholeFileAfterAChange() {
        QFETCH(QByteArray, before);
        QFETCH(QString, path);
        QFETCH(QByteArray, after);
        IniFile ini = Parse(before);
        ini.SetValue("Options", "ElementFile", path);
        QCOMPARE(Serialized(ini), after);
    }

    // A missing file reads as an empty IniFile, whose serialized form is the byte-order mark
    // alone.
    void aMissingFileReadsAsEmpty() {
        const TempDir dir;
        QCOMPARE(Serialized(ReadIniFile(dir / "Bramtolix.ini")), kBom);
    }

    // A FIFO in the settings file's place would make the window wait for a
    // writer before it ever shows: it is refused at once, like a folder.
    void aFileThatCannotBeReadNamesItself_data() {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << false << "not a regular file (a folder)";
#ifndef _WIN32
        QTest::newRow("a FIFO") << true << "not a regular file (a FIFO)";
#endif
    }

    void aFileThatCannotBeReadNamesItself() {
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        const TempDir dir;
        const std::filesystem::path path = dir / "Bramtolix.ini";
        // The FIFO row exists only off Windows, so on Windows the folder case is the only one ever
        // reached.
        if (fifo) {
#ifndef _WIN32
            QCOMPARE(mkfifo(path.c_str(), 0600), 0);
#endif
        } else {
            std::filesystem::create_directory(path);
        }
        // ReadIniFile must throw; reaching QFAIL means the folder or FIFO was read as if it were a
        // file.
        try {
            ReadIniFile(path);
            QFAIL("read as a settings file");
        } catch (const FileReadError& error) {
            // The message quotes the path and puts the reason after a colon.
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Cannot read \"" + QString::fromStdString(path.string()) + "\": " + reason);
        }
    }

    // A round trip: the bytes on disk equal Serialize's output exactly, and reading them back
    // gives the path with its Cyrillic characters intact.
    void writtenFileReadsBackTheSame() {
        const TempDir dir;
        IniFile ini = Parse("[Window]\r\nLeft=10\r\n");
        ini.SetValue("Options", "ElementFile", "/игра/e.data");
        WriteIniFile(dir / "Bramtolix.ini", ini);
        const std::string written = ReadFileBytes(dir / "Bramtolix.ini");
        QCOMPARE(QByteArray::fromStdString(written), Serialized(ini));
        QCOMPARE(ReadIniFile(dir / "Bramtolix.ini").Value("Options", "ElementFile"),
                 QString("/игра/e.data"));
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::IniFileTest)
#include "IniFileTest.moc"
