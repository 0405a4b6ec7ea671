#include "WindowPlacement.h"

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "ShellTestMain.h"

namespace bramtolix {

class WindowPlacementTest : public QObject {
    Q_OBJECT

  private slots:
    // The window system makes the frame known only once a window is shown; a
    // client placed by the frame's size moves between the first show and the
    // next. The offscreen platform gives a framed window a frame of its own.
    void clientIsCentredAtTheSamePlaceAtEveryShow_data() {
        QTest::addColumn<bool>("frameless");
        QTest::newRow("a window with the window system's frame") << false;
        QTest::newRow("a window that draws its own frame") << true;
    }

    void clientIsCentredAtTheSamePlaceAtEveryShow() {
        QFETCH(bool, frameless);
        QDialog window(nullptr, frameless ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(new QLabel("title"));
        auto* client = new QLabel("client");
        layout->addWidget(client, 1);
        const QSize clientSize(300, 200);

        QList<QRect> clientAreas;
        for (int show = 0; show < 2; ++show) {
            CentreClientOnScreen(window, *client, clientSize);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            clientAreas.append(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
            window.hide();
        }

        QCOMPARE(clientAreas[1], clientAreas[0]);
        QCOMPARE(clientAreas[0].size(), clientSize);
        QCOMPARE(clientAreas[0].center(), window.screen()->availableGeometry().center());
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::WindowPlacementTest)
#include "WindowPlacementTest.moc"
