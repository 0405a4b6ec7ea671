#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Application.h"
#include "FileNameField.h"
#include "HistoryForm.h"
#include "HtmlPageView.h"
#include "MainForm.h"
#include "ModalMessageBoxes.h"
#include "RecordingMessageBoxes.h"
#include "ScopedEnvironment.h"
#include "ShellTestMain.h"
#include "TempDir.h"
#include "TitleBar.h"

namespace bramtolix {

namespace {

using test::RecordingMessageBoxes;
using test::ScopedEnvironment;
using test::TempDir;

// The ground of a skinned window, its commonest colour, is darker than this.
constexpr int kDarkGround = 64;
// Lighter than this is text or a picture, never a window's ground; they take
// no more than kMostLight of a skinned window.
constexpr int kLightness = 160;
constexpr double kMostLight = 0.2;
// A shadow is this much darker than the ground it falls on, and the hint's
// shadow has at least kShadowPixels pixels.
constexpr int kShadowContrast = 40;
constexpr int kShadowPixels = 50;
// Up to this saturation a colour is one of the skin's greys.
constexpr int kGreySaturation = 40;

QString Text(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

QString SummaryWith(int count) {
    QString text = QStringLiteral("Файл сохранен в папке /opt/bramtolix/\r\nПропущено дабл ID: ") +
                   QString::number(count);
    for (int id = 0; id < count; ++id) text += QStringLiteral("\r\n%1 - Sword (7 list)").arg(id);
    return text;
}

// What a window looks like, as far as the skin goes.
struct Picture {
    QColor ground;      // the commonest colour
    double lightShare;  // of the pixels lighter than kLightness
    int shadowPixels;   // darker than the ground by more than kShadowContrast
};

Picture Measure(QWidget& widget) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    Picture picture{};
    int groundCount = 0;
    int light = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > groundCount) {
            groundCount = it.value();
            picture.ground = QColor(it.key());
        }
        if (QColor(it.key()).lightness() > kLightness) light += it.value();
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (QColor(it.key()).lightness() < picture.ground.lightness() - kShadowContrast) {
            picture.shadowPixels += it.value();
        }
    }
    picture.lightShare = double(light) / (image.width() * image.height());
    return picture;
}

QWidget* Shown(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? &window : nullptr;
}

QWidget* ShownTooltip(QWidget& owner) {
    QToolTip::showText(owner.mapToGlobal(QPoint(0, 0)), owner.toolTip(), &owner);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "qtooltip_label" && window->isVisible()) return Shown(*window);
    }
    return nullptr;
}

}  // namespace

// Every window of the program wears the skin: the message boxes, the browse
// dialog, the menus and the tooltips as much as the program's own windows.
class SkinTest : public QObject {
    Q_OBJECT

  private:
    TempDir dir_;
    ScopedEnvironment environment_;
    RecordingMessageBoxes boxes_;
    ApplicationWindows windows_;
    // What a case opened, closed after it.
    std::unique_ptr<QWidget> opened_;

    using Opener = std::function<QWidget*(SkinTest&)>;
    struct WindowCase {
        const char* name;
        bool ownWindow;  // a window of its own, not a popup (a menu, a tooltip)
        Opener open;
    };

    TBramtolixMainForm& MainForm() { return *windows_.BramtolixMainForm; }

    TitleBar& TitleBarOf(QWidget& window) {
        return *window.findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    QWidget* OpenBox(MessageKind kind, const QString& text) {
        opened_ = CreateMessageBox(kind, text, &MainForm());
        return Shown(*opened_);
    }

    QWidget* OpenMenu(QMenu* menu) {
        opened_.reset(menu);
        menu->popup(QPoint(10, 10));
        return QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }

    // The error box of an error escaping a window handler.
    QWidget* OpenStandardErrorBox() {
        RecordingMessageBoxes errors;
        ReportErrors(errors, [] { throw std::runtime_error("Cannot write: disk full"); });
        return OpenBox(MessageKind::Error, errors.messages.value(0).text);
    }

    static QList<WindowCase> Windows() {
        return {
            {"main window", true, [](SkinTest& t) { return Shown(t.MainForm()); }},
            {"history window", true,
             [](SkinTest& t) {
                 ShowHtmlPage(UpdateHistoryHtml(), *t.windows_.HistoryFrm->History);
                 return Shown(*t.windows_.HistoryFrm);
             }},
            {"summary box", true,
             [](SkinTest& t) { return t.OpenBox(MessageKind::Information, SummaryWith(7)); }},
            {"long summary box", true,
             [](SkinTest& t) { return t.OpenBox(MessageKind::Information, SummaryWith(400)); }},
            {"standard error box", true, [](SkinTest& t) { return t.OpenStandardErrorBox(); }},
            {"browse dialog", true,
             [](SkinTest& t) {
                 t.opened_ = CreateBrowseDialog(&t.MainForm(), Text(t.dir_ / "elements.data"));
                 return Shown(*t.opened_);
             }},
            {"main window's title menu", false,
             [](SkinTest& t) {
                 return t.OpenMenu(t.TitleBarOf(t.MainForm()).CreateSystemMenu().release());
             }},
            {"history window's title menu", false,
             [](SkinTest& t) {
                 return t.OpenMenu(
                     t.TitleBarOf(*t.windows_.HistoryFrm).CreateSystemMenu().release());
             }},
            {"the file name's context menu", false,
             [](SkinTest& t) {
                 return t.OpenMenu(t.MainForm().ElemFile->Edit()->createStandardContextMenu());
             }},
            {"tooltip", false, [](SkinTest& t) { return ShownTooltip(*t.MainForm().TsHistory); }},
        };
    }

  private slots:
    void initTestCase() {
        // The file dialog keeps its state in the user's configuration: here
        // in the test's own folder.
        environment_.Set("XDG_CONFIG_HOME", QFile::encodeName(Text(dir_ / "config")));
        ApplySkin(*qApp);
        windows_ = CreateApplicationWindows(Text(dir_.Path()), boxes_);
    }

    void cleanup() {
        opened_.reset();
        QToolTip::hideText();
        windows_.HistoryFrm->hide();
    }

    void everyWindowIsDark_data() {
        QTest::addColumn<int>("window");
        const QList<WindowCase> windows = Windows();
        for (int i = 0; i < windows.size(); ++i) QTest::newRow(windows[i].name) << i;
    }

    void everyWindowIsDark() {
        QFETCH(int, window);
        QWidget* shown = Windows()[window].open(*this);
        QVERIFY(shown);

        const Picture picture = Measure(*shown);
        QVERIFY2(picture.ground.lightness() < kDarkGround, qPrintable(picture.ground.name()));
        QVERIFY2(picture.lightShare < kMostLight, qPrintable(QString::number(picture.lightShare)));
    }

    // Every window draws the skin's title bar across its top, inside its
    // own border, above all its other parts; the window system draws none.
    void everyWindowWearsTheSkinsFrame_data() {
        QTest::addColumn<int>("window");
        const QList<WindowCase> windows = Windows();
        for (int i = 0; i < windows.size(); ++i) {
            if (windows[i].ownWindow) QTest::newRow(windows[i].name) << i;
        }
    }

    void everyWindowWearsTheSkinsFrame() {
        QFETCH(int, window);
        QWidget* shown = Windows()[window].open(*this);
        QVERIFY(shown);

        QVERIFY(shown->windowFlags() & Qt::FramelessWindowHint);
        TitleBar& bar = TitleBarOf(*shown);
        QCOMPARE(bar.findChild<QLabel*>("TitleCaption")->text(), shown->windowTitle());
        const QRect barArea = bar.geometry();
        QVERIFY2(barArea.top() <= THistoryFrm::kFrameWidth && barArea.left() == barArea.top() &&
                     barArea.right() == shown->width() - 1 - barArea.left(),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(barArea.x())
                                .arg(barArea.y())
                                .arg(barArea.width())
                                .arg(barArea.height())));
        for (QWidget* part : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part == &bar || !part->isVisible()) continue;
            QVERIFY2(part->y() > barArea.bottom(), part->metaObject()->className());
        }
        const Picture title = Measure(bar);
        QVERIFY2(title.ground.lightness() < kLightness, qPrintable(title.ground.name()));
    }

    // The active window's title bar is lit, an inactive one's is not.
    void titleBarsShowWhetherTheirWindowIsActive() {
        TitleBar& bar = TitleBarOf(MainForm());
        const auto groundOfTitle = [&bar] {
            QApplication::processEvents();
            return QColor(bar.grab().toImage().pixel(bar.width() / 2, 2));
        };
        QVERIFY(Shown(MainForm()));
        MainForm().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&MainForm()));
        QCOMPARE(bar.property("active"), QVariant(true));
        const QColor active = groundOfTitle();

        QWidget other;
        QVERIFY(Shown(other));
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(bar.property("active"), QVariant(false));
        const QColor inactive = groundOfTitle();
        QVERIFY2(active != inactive, qPrintable(active.name()));
    }

    // The browse button is as high as the text beside it, and its folder is
    // drawn in the skin's greys, not in a bright colour of its own.
    void browseButtonMatchesTheField() {
        QVERIFY(Shown(MainForm()));
        FileNameField& field = *MainForm().ElemFile;
        QCOMPARE(field.Edit()->height(), field.height());
        QCOMPARE(field.BrowseButton()->height(), field.height());

        const QImage folder = field.BrowseButton()->icon().pixmap(16).toImage();
        int drawn = 0;
        for (int y = 0; y < folder.height(); ++y) {
            for (int x = 0; x < folder.width(); ++x) {
                const QColor colour = folder.pixelColor(x, y);
                if (colour.alpha() == 0) continue;
                ++drawn;
                QVERIFY2(colour.hsvSaturation() < kGreySaturation, qPrintable(colour.name()));
            }
        }
        QVERIFY(drawn > 0);
    }

    // Names in Chinese are drawn with the glyphs of an installed font, in
    // the windows' font or one it falls back to, not as empty boxes.
    void chineseNamesHaveGlyphs() {
        const QFontMetrics metrics(WindowFont());
        for (const char32_t c : U"霜之哀伤龙牙剑") {
            if (c == 0) break;
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString::number(c, 16)));
        }
    }

    // The hint's text casts a black shadow that the strip behind it shows.
    void bottomLabelsShadowIsVisible() {
        QVERIFY(Shown(MainForm()));
        const Picture strip = Measure(*MainForm().BottomLabel->parentWidget());
        QVERIFY2(strip.shadowPixels >= kShadowPixels,
                 qPrintable(QString::number(strip.shadowPixels)));
    }
};

}  // namespace bramtolix

BRAMTOLIX_SHELL_TEST_MAIN(bramtolix::SkinTest)
#include "SkinTest.moc"
