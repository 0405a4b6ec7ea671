#include "HistoryForm.h"

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTextBrowser>

#include "HtmlPageView.h"
#include "ShellTestMain.h"

namespace bramtolix {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Closes the window once its modal loop runs, noting what it showed then.
void CloseWhenShown(THistoryFrm& window, QString& page, QWidget*& modal) {
    QMetaObject::invokeMethod(
        &window,
        [&] {
            modal = QApplication::activeModalWidget();
            page = window.History->toPlainText();
            window.reject();
        },
        Qt::QueuedConnection);
}

}  // namespace

class HistoryFormTest : public QObject {
    Q_OBJECT

  private slots:
    void templateAndHistoryAreTheToolsOwn() {
        const QString page = HtmlPageTemplate();
        QCOMPARE(page.size(), 268);
        QCOMPARE(page.count(u'\n'), 0);
        QCOMPARE(page.count(QStringLiteral("%s")), 1);

        const QString history = UpdateHistoryHtml();
        QCOMPARE(history.size(), 1298);
        const QStringList entries = history.split(QStringLiteral("\r\n"));
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries.first(),
                 QStringLiteral("<p align=\"center\"><font color=\"#00ff00\"><b>Версия 1.9</b>"
                                "</font></p><ul><li>добавлена поддержка 127 версии elements.data "
                                "(1.5.2)</li></ul><br>"));
        QCOMPARE(entries.last(),
                 QStringLiteral("<p align=\"center\"><font color=\"#00ff00\"><b>Версия 1.0</b>"
                                "</font></p><ul><li>базовая версия</li></ul><br>"));
    }

    void pageBytesAreUtf8WithByteOrderMarkAndCrLf() {
        const QString page = HtmlPage(UpdateHistoryHtml());
        const QByteArray bytes = HtmlPageBytes(page);

        QVERIFY(bytes.startsWith(kBom));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        // Read with every line break as CR LF, they are the template with the
        // history in its place.
        QString expected = HtmlPageTemplate().replace(QStringLiteral("%s"), UpdateHistoryHtml());
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(u'\r', u'\n');
        expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QCOMPARE(QString::fromUtf8(bytes.sliced(kBom.size())), expected + "\r\n");
    }

    void fragmentGoesInUnchanged_data() {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("percent signs") << "<p>100% %s %d %1 %%</p>";
        QTest::newRow("empty") << "";
        QTest::newRow("markup and line breaks") << "<b>a</b>\r\n<i>b</i>";
    }

    void fragmentGoesInUnchanged() {
        QFETCH(QString, fragment);
        const QString page = HtmlPage(fragment);
        const QString tmpl = HtmlPageTemplate();
        const qsizetype mark = tmpl.indexOf(QStringLiteral("%s"));
        QCOMPARE(page, tmpl.first(mark) + fragment + tmpl.sliced(mark + 2));
    }

    void captionIsInTheActiveLanguage() {
        THistoryFrm window;
        QCOMPARE(window.windowTitle(), QString("Updates history..."));
    }

    void everyShowLoadsThePageAfresh() {
        THistoryFrm window;
        QString page;
        QWidget* modal = nullptr;

        CloseWhenShown(window, page, modal);
        window.ShowHistory();
        QCOMPARE(modal, &window);
        QVERIFY(page.contains("Версия 1.0"));
        QVERIFY(!window.isVisible());

        window.History->setPlainText("left over");
        CloseWhenShown(window, page, modal);
        window.ShowHistory();
        QVERIFY(!page.contains("left over"));
        QVERIFY(page.contains("Версия 1.9"));
        QVERIFY(page.contains("базовая версия"));
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::HistoryFormTest)
#include "HistoryFormTest.moc"
