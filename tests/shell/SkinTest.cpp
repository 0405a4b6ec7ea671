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
            {"main window", [](SkinTest& t) { return Shown(t.MainForm()); }},
            {"history window",
             [](SkinTest& t) {
                 ShowHtmlPage(UpdateHistoryHtml(), *t.windows_.HistoryFrm->History);
                 return Shown(*t.windows_.HistoryFrm);
             }},
            {"summary box",
             [](SkinTest& t) { return t.OpenBox(MessageKind::Information, SummaryWith(7)); }},
            {"long summary box",
             [](SkinTest& t) { return t.OpenBox(MessageKind::Information, SummaryWith(400)); }},
            {"standard error box", [](SkinTest& t) { return t.OpenStandardErrorBox(); }},
            {"browse dialog",
             [](SkinTest& t) {
                 t.opened_ = CreateBrowseDialog(&t.MainForm(), Text(t.dir_ / "elements.data"));
                 return Shown(*t.opened_);
             }},
            {"main window's title menu",
             [](SkinTest& t) {
                 return t.OpenMenu(t.TitleBarOf(t.MainForm()).CreateSystemMenu().release());
             }},
            {"history window's title menu",
             [](SkinTest& t) {
                 return t.OpenMenu(
                     t.TitleBarOf(*t.windows_.HistoryFrm).CreateSystemMenu().release());
             }},
            {"the file name's context menu",
             [](SkinTest& t) {
                 return t.OpenMenu(t.MainForm().ElemFile->Edit()->createStandardContextMenu());
             }},
            {"tooltip", [](SkinTest& t) { return ShownTooltip(*t.MainForm().TsHistory); }},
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
