/*
 * Tests the message boxes: which texts count as long enough to scroll, and that each box from
 * CreateMessageBox shows its text unchanged, has one button and fits the available screen. The
 * test accepts either a QMessageBox, checked for plain text format and an icon that follows the
 * kind, or another dialog whose read-only QPlainTextEdit named "MessageText" holds the text. Each
 * data function feeds rows to its slot through QTest columns.
 */
#include "ModalMessageBoxes.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "ShellTestMain.h"

namespace bramtolix {

namespace {

// A summary as the export shows it, with `count` skipped IDs.
QString SummaryWith(int count) {
    QString text = QStringLiteral("Файл сохранен в папке /opt/bramtolix/\r\nПропущено дабл ID: ") +
                   QString::number(count);
    for (int id = 0; id < count; ++id) {
        // Each skipped ID adds one CRLF line, so SummaryWith(2) has four lines: the two header
        // lines and two ID lines.
        text += QStringLiteral("\r\n%1 - ^ff0000<Old> Sword|x (7 list)").arg(id);
    }
    return text;
}

// A QMessageBox lists its buttons itself; any other dialog is searched for its QDialogButtonBox.
QList<QAbstractButton*> Buttons(QDialog& box) {
    if (auto* messageBox = qobject_cast<QMessageBox*>(&box)) return messageBox->buttons();
    return box.findChild<QDialogButtonBox*>()->buttons();
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void longTextsScroll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");

        QTest::newRow("one line") << "Сначала выберите файл" << false;
        // The rows either side of each limit pin it down: 15 lines stay plain and 16 scroll, as
        // 150 characters stay and 151 scroll.
        QTest::newRow("15 lines") << QString("line\n").repeated(14) + "line" << false;
        QTest::newRow("16 lines") << QString("line\n").repeated(15) + "line" << true;
        QTest::newRow("a line of 150 characters") << QString(150, u'a') << false;
        QTest::newRow("a line of 151 characters") << QString(151, u'a') << true;
        QTest::newRow("a summary of 5,000 skipped IDs") << SummaryWith(5000) << true;
    }

    void longTextsScroll() {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        QCOMPARE(IsLongMessage(text), scrolls);
    }

    void boxShowsExactlyTheText_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");

        // The kind travels as an int and is cast back to MessageKind in the test.
        const int information = static_cast<int>(MessageKind::Information);
        const int error = static_cast<int>(MessageKind::Error);
        QTest::newRow("short information") << information << SummaryWith(2);
        QTest::newRow("short error with markup") << error << "<b>Cannot read</b> &amp; \"x\"";
        QTest::newRow("long summary") << information << SummaryWith(5000);
        QTest::newRow("long path") << information << "/" + QString(400, u'p') + " не найден";
        QTest::newRow("long error") << error << QString("Cannot write: disk full\r\n").repeated(40);
    }

    void boxShowsExactlyTheText() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const auto box = CreateMessageBox(static_cast<MessageKind>(kind), text, nullptr);

        if (auto* plain = qobject_cast<QMessageBox*>(box.get())) {
            QCOMPARE(plain->text(), text);
            QCOMPARE(plain->textFormat(), Qt::PlainText);
            const auto icon = static_cast<MessageKind>(kind) == MessageKind::Error
                                  ? QMessageBox::Critical
                                  : QMessageBox::Information;
            QCOMPARE(plain->icon(), icon);
        } else {
            auto* view = box->findChild<QPlainTextEdit*>("MessageText");
            QVERIFY(view);
            QVERIFY(view->isReadOnly());
            // The view holds line breaks as LF, so the expected text has CRLF turned into LF
            // before comparing.
            QCOMPARE(view->toPlainText(), QString(text).replace("\r\n", "\n"));
        }
        QCOMPARE(Buttons(*box).size(), 1);

        // The box is shown first so that its frame geometry is laid out before it is measured.
        box->show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(box->frameGeometry().width() <= screen.width());
        QVERIFY(box->frameGeometry().height() <= screen.height());
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::MessageBoxTest)
#include "MessageBoxTest.moc"
