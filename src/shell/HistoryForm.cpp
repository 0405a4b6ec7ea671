#include "HistoryForm.h"

#include <QTextBrowser>
#include <QVBoxLayout>
#include <array>

#include "ElemLang.h"
#include "FrameResizer.h"
#include "HtmlPageView.h"
#include "Skin.h"
#include "TitleBar.h"
#include "WindowPlacement.h"

namespace bramtolix {

namespace {

constexpr int kStoredCaptionLanguage = 1;
constexpr std::array<const char16_t*, 5> kCaptions = {
    u"История обновлений...", u"Updates history...", u"Atualiza a história ...", u"", u""};

// The page is dark all over: the view's own colours match the page's, as
// list bullets are drawn in the view's text colour.
void MakeDark(QTextBrowser& view) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Text, Qt::white);
    view.setPalette(palette);
}

}  // namespace

QString HistoryCaption(int language) {
    if (language < 1 || language > static_cast<int>(kCaptions.size())) return {};
    return QString::fromUtf16(kCaptions[static_cast<size_t>(language - 1)]);
}

THistoryFrm::THistoryFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      History(new QTextBrowser(this)) {
    setObjectName("HistoryFrm");
    setAttribute(Qt::WA_StyledBackground);
    setFont(WindowFont());
    setWindowTitle(HistoryCaption(kStoredCaptionLanguage));
    setWindowIcon(ApplicationIcon());
    auto* titleBar = new TitleBar(this);
    new FrameResizer(*this, kFrameWidth);

    History->setObjectName("History");
    History->setFrameShape(QFrame::NoFrame);
    History->setOpenLinks(false);
    // Only the frame's band shows a resize cursor.
    History->setCursor(Qt::ArrowCursor);
    // The page's 20-pixel list margin is the whole indent, as in a browser;
    // the view adds none of its own.
    History->document()->setIndentWidth(0);
    MakeDark(*History);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(History, 1);

    FormCreate();
    PlaceInTheMiddle();
}

void THistoryFrm::FormCreate() {
    const QString caption = HistoryCaption(LanguageNumber);
    if (!caption.isEmpty()) setWindowTitle(caption);
}

void THistoryFrm::PlaceInTheMiddle() {
    setWindowState(Qt::WindowNoState);
    CentreClientOnScreen(*this, *History, QSize(kClientWidth, kClientHeight));
}

void THistoryFrm::ShowHistory() {
    ShowHtmlPage(UpdateHistoryHtml(), *History);
    PlaceInTheMiddle();
    exec();
}

}  // namespace bramtolix
