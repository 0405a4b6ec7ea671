/*
 * Checks the history window: its HTML page template and embedded update history, the bytes of a
 * page built from them, and how the window behaves when shown modally, moved, resized, maximised
 * and closed. The helpers queue a lambda on the window before calling ShowHistory. The lambda then
 * runs inside the modal loop that ShowHistory starts, and it ends that loop with reject, so the
 * test does not block waiting for input. The geometry tests show the window without a modal loop,
 * using show(). They drive it with simulated mouse events at points in its resizing band or on its
 * title bar. Each test slot builds its own THistoryFrm, so no window state carries from one test
 * to the next.
 */
#include "HistoryForm.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <functional>

#include "HtmlPageView.h"
#include "ShellTestMain.h"
#include "TitleBar.h"

namespace bramtolix {

namespace {

// The three bytes that every page from HtmlPageBytes must start with, checked as its byte-order
// mark.
const QByteArray kBom("\xEF\xBB\xBF");

// Closes the window once its modal loop runs, noting what it showed then.
void CloseWhenShown(THistoryFrm& window, QString& page, QWidget*& modal) {
    // The lambda is queued rather than called, so it runs only after ShowHistory has entered its
    // event loop. It therefore sees the window as shown, and reject then ends that loop so
    // ShowHistory returns.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            // Recorded before reject, so the test can check that the window itself was the active
            // modal widget while shown.
            modal = QApplication::activeModalWidget();
            page = window.History->toPlainText();
            window.reject();
        },
        Qt::QueuedConnection);
}

// Shows the window as its button does and runs `whileShown` in its modal
// loop; the window is closed afterwards if it is still open.
void ShowThen(THistoryFrm& window, const std::function<void()>& whileShown) {
    // Queued before ShowHistory so that it runs inside the modal loop. The reject after whileShown
    // ends the loop even when whileShown left the window open, so ShowHistory returns instead of
    // waiting for input.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            whileShown();
            window.reject();
        },
        Qt::QueuedConnection);
    window.ShowHistory();
}

// The text view's rectangle in screen coordinates: its top-left corner mapped to global, plus its
// size. This leaves out the title bar and frame drawn around it.
QRect ClientArea(const THistoryFrm& window) {
    return QRect(window.History->mapToGlobal(QPoint(0, 0)), window.History->size());
}

// A point in the window's resizing band at `edges`, halfway along any other.
QPoint BandPoint(const QWidget& window, Qt::Edges edges) {
    const QRect area = window.rect();
    // One pixel inside the named side, so the press lands in the band and not outside the window.
    // For a 400 by 300 window, Qt::RightEdge gives (398, 150) and Qt::TopEdge | Qt::LeftEdge gives
    // (1, 1).
    const int x = (edges & Qt::LeftEdge)    ? 1
                  : (edges & Qt::RightEdge) ? area.width() - 2
                                            : area.width() / 2;
    const int y = (edges & Qt::TopEdge)      ? 1
                  : (edges & Qt::BottomEdge) ? area.height() - 2
                                             : area.height() / 2;
    return QPoint(x, y);
}

}  // namespace

// Each slot builds and drops its own window; the data-driven slots run once per row of their _data
// partner.
class HistoryFormTest : public QObject {
    Q_OBJECT

  private slots:
    // Pins the shape of the template and of the history. Sizes are counted in UTF-16 units. The
    // template must be a single line with exactly one %s slot, and the history must be ten entries
    // running from version 1.9 down to 1.0.
    void templateAndHistoryAreTheToolsOwn() {
        const QString page = HtmlPageTemplate();
        QCOMPARE(page.size(), 268);
        QCOMPARE(page.count(u'\n'), 0);
        QCOMPARE(page.count(QStringLiteral("%s")), 1);

        const QString history = UpdateHistoryHtml();
        QCOMPARE(history.size(), 1298);
        // Ten pieces from splitting on CR LF means nine separators and none at the end; a trailing
        // one would make the last piece empty and fail the comparison below.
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
        // Counting lone CR and lone LF against CR LF pairs proves that every line break in the
        // bytes is a full CR LF, with no stray half of one.
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        // Read with every line break as CR LF, they are the template with the
        // history in its place.
        QString expected = HtmlPageTemplate().replace(QStringLiteral("%s"), UpdateHistoryHtml());
        // The order matters. Everything is first folded to LF, and only then is every LF widened
        // to CR LF. Widening first would turn an existing CR LF into CR CR LF.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(u'\r', u'\n');
        expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // The byte-order mark is cut off before decoding. The page bytes end with one more CR LF
        // than the template itself has.
        QCOMPARE(QString::fromUtf8(bytes.sliced(kBom.size())), expected + "\r\n");
    }

    // The rows cover printf-style and arg-style markers that must not be expanded, an empty
    // fragment, and markup with its own line breaks.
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
        // The expected page is the template cut at its single %s, with the fragment placed between
        // the halves; the + 2 skips the marker's two characters. For example, a template "a%sb"
        // with fragment "X" gives "aXb".
        QCOMPARE(page, tmpl.first(mark) + fragment + tmpl.sliced(mark + 2));
    }

    void captionIsInTheActiveLanguage() {
        THistoryFrm window;
        QCOMPARE(window.windowTitle(), QString("Updates history..."));
    }

    // The window is shown twice. Before the second show, the view holds text set by hand. That
    // text must be replaced by the history, which proves ShowHistory loads the page again instead
    // of keeping what the view had.
    void everyShowLoadsThePageAfresh() {
        THistoryFrm window;
        QString page;
        QWidget* modal = nullptr;

        CloseWhenShown(window, page, modal);
        window.ShowHistory();
        QCOMPARE(modal, &window);
        QVERIFY(page.contains("Версия 1.0"));
        // Once reject has ended the modal loop, the window is hidden again.
        QVERIFY(!window.isVisible());

        window.History->setPlainText("left over");
        CloseWhenShown(window, page, modal);
        window.ShowHistory();
        QVERIFY(!page.contains("left over"));
        QVERIFY(page.contains("Версия 1.9"));
        QVERIFY(page.contains("базовая версия"));
    }

    void frameIsTheWindowsOwn() {
        THistoryFrm window;
        const Qt::WindowFlags flags = window.windowFlags();
        // The window draws its own frame, so it asks for no system frame. It allows maximising but
        // not minimising, and its TitleBar must offer exactly the matching buttons.
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));

        auto* titleBar = window.findChild<TitleBar*>();
        QVERIFY(titleBar);
        QCOMPARE(titleBar->findChild<QLabel*>("TitleCaption")->text(),
                 QString("Updates history..."));
        QVERIFY(!titleBar->MinimiseButton());
        QVERIFY(titleBar->MaximiseButton());
        QVERIFY(titleBar->CloseButton());
        // No TsHistory button may be found anywhere in this window's title bar.
        QVERIFY(!titleBar->findChild<QToolButton*>("TsHistory"));
    }

    // The view's place is reckoned without the frame, whose size the window
    // system tells only after the first show, and every show undoes what the
    // user did to the window the time before.
    void appearsAtTheSamePlaceAtEveryShow() {
        THistoryFrm window;
        QList<QRect> clientAreas;
        const auto noteClientArea = [&] { clientAreas.append(ClientArea(window)); };

        // The first show records the area before anything has been changed.
        ShowThen(window, noteClientArea);
        // The window is moved and enlarged while shown, and the next show must undo this.
        ShowThen(window, [&] { window.setGeometry(window.geometry().adjusted(50, 30, 90, 40)); });
        ShowThen(window, noteClientArea);
        // The window is maximised while shown, and the next show must bring back the normal state
        // as well as the place.
        ShowThen(window, [&] { window.showMaximized(); });
        ShowThen(window, noteClientArea);

        QCOMPARE(clientAreas.size(), 3);
        QCOMPARE(clientAreas[0].size(),
                 QSize(THistoryFrm::kClientWidth, THistoryFrm::kClientHeight));
        // The view's centre must lie within a Manhattan distance of one pixel from the centre of
        // the screen's available area.
        const QPoint offCentre =
            clientAreas[0].center() - window.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 1,
                 qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        // All three recorded areas match exactly, so neither the move, the resize nor the
        // maximising survived a later show.
        QCOMPARE(clientAreas[1], clientAreas[0]);
        QCOMPARE(clientAreas[2], clientAreas[0]);
        QVERIFY(!window.isMaximized());
    }

    void maximisedAndRestoredFromTheTitleBar_data() {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("the maximise button") << false;
        QTest::newRow("a double click on the title") << true;
    }

    // Toggles twice by the chosen way. The maximise button's tooltip follows the state: Restore
    // while maximised, Maximise otherwise.
    void maximisedAndRestoredFromTheTitleBar() {
        QFETCH(bool, byDoubleClick);
        THistoryFrm window;
        window.show();
        auto* titleBar = window.findChild<TitleBar*>();
        const auto toggle = [&] {
            if (byDoubleClick) {
                QTest::mouseDClick(titleBar, Qt::LeftButton, {}, QPoint(100, 10));
            } else {
                QTest::mouseClick(titleBar->MaximiseButton(), Qt::LeftButton);
            }
        };

        toggle();
        QVERIFY(window.isMaximized());
        QCOMPARE(titleBar->MaximiseButton()->toolTip(), QString("Restore"));
        toggle();
        QVERIFY(!window.isMaximized());
        QCOMPARE(titleBar->MaximiseButton()->toolTip(), QString("Maximise"));
    }

    void edgesResizeTheWindow_data() {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QPoint>("moved");
        // How far the left, top, right and bottom sides move.
        QTest::addColumn<QRect>("change");

        // The change column holds deltas for the left, top, right and bottom sides. Dragging the
        // right edge by (30, 10) grows only the right side by 30. The vertical 10 is ignored
        // because that edge moves only sideways.
        QTest::newRow("right edge") << int(Qt::RightEdge) << QPoint(30, 10) << QRect(0, 0, 30, 0);
        QTest::newRow("bottom edge") << int(Qt::BottomEdge) << QPoint(10, 25) << QRect(0, 0, 0, 25);
        QTest::newRow("left edge") << int(Qt::LeftEdge) << QPoint(-20, 5) << QRect(-20, 0, 0, 0);
        QTest::newRow("top-left corner")
            << int(Qt::TopEdge | Qt::LeftEdge) << QPoint(-10, -15) << QRect(-10, -15, 0, 0);
        // Moving the bottom-right corner up and left by (12, 8) shrinks the window by that much,
        // with its top-left corner fixed.
        QTest::newRow("bottom-right corner, smaller")
            << int(Qt::BottomEdge | Qt::RightEdge) << QPoint(-12, -8) << QRect(0, 0, -12, -8);
    }

    void edgesResizeTheWindow() {
        QFETCH(int, edges);
        QFETCH(QPoint, moved);
        QFETCH(QRect, change);
        THistoryFrm window;
        window.show();
        const QRect before = window.geometry();
        const QPoint press = BandPoint(window, Qt::Edges(edges));

        QTest::mousePress(&window, Qt::LeftButton, {}, press);
        QTest::mouseMove(&window, press + moved);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, press + moved);

        // QRect::adjusted adds its four arguments to the left, top, right and bottom, matching the
        // change column's layout.
        QCOMPARE(window.geometry(),
                 before.adjusted(change.x(), change.y(), change.width(), change.height()));
    }

    // Drags the top-left corner far down and right. The size stops at minimumSizeHint, while the
    // bottom-right corner stays where it was, so the window shrinks toward that corner instead of
    // sliding.
    void edgesNeverMakeTheWindowSmallerThanItsLayoutAllows() {
        THistoryFrm window;
        window.show();
        const QRect before = window.geometry();
        const QPoint press = BandPoint(window, Qt::TopEdge | Qt::LeftEdge);

        QTest::mousePress(&window, Qt::LeftButton, {}, press);
        QTest::mouseMove(&window, press + QPoint(2000, 2000));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, press);

        QCOMPARE(window.size(), window.minimumSizeHint());
        QCOMPARE(window.geometry().bottomRight(), before.bottomRight());
    }

    void titleBarMovesTheWindow() {
        THistoryFrm window;
        window.show();
        auto* titleBar = window.findChild<TitleBar*>();
        const QPoint start = window.pos();
        const QPoint press(100, 10);
        // The move goes further than the drag distance, so the press counts as a drag and not as a
        // click.
        const QPoint moved(QApplication::startDragDistance() + 10, 20);

        QTest::mousePress(titleBar, Qt::LeftButton, {}, press);
        QTest::mouseMove(titleBar, press + moved);
        QTest::mouseRelease(titleBar, Qt::LeftButton, {}, press + moved);
        // The window moves by exactly the pointer's displacement.
        QCOMPARE(window.pos(), start + moved);
    }

    void closedByItsCloseButtonAndByAltF4_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("the close button") << false;
        QTest::newRow("Alt+F4") << true;
    }

    // Both ways are tried inside the modal loop. The flag closed is read there, before ShowThen's
    // own reject could hide the window, so it shows that the key or the button closed it.
    void closedByItsCloseButtonAndByAltF4() {
        QFETCH(bool, byKeyboard);
        THistoryFrm window;
        bool closed = false;
        ShowThen(window, [&] {
            window.activateWindow();
            // Alt+F4 reaches the window only while it is active, so the test waits for activation
            // first.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            if (byKeyboard) {
                QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
            } else {
                QTest::mouseClick(window.findChild<TitleBar*>()->CloseButton(), Qt::LeftButton);
            }
            closed = !window.isVisible();
        });
        QVERIFY(closed);
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::HistoryFormTest)
#include "HistoryFormTest.moc"
