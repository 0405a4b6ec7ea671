#include "SkinFrame.h"

#include <QDialog>
#include <QEvent>

#include "FrameResizer.h"
#include "TitleBar.h"

namespace bramtolix {

namespace {

constexpr int kFixedBorder = 1;
constexpr int kSizableBand = 4;

// Keeps the title bar across the top of the dialog, inside its border, as
// the dialog changes size.
class TitleBarPlacer : public QObject {
  public:
    TitleBarPlacer(QDialog& dialog, TitleBar& bar, int border)
        : QObject(&dialog), dialog_(dialog), bar_(bar), border_(border) {
        dialog.installEventFilter(this);
        Place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Resize) Place();
        return false;
    }

  private:
    void Place() {
        bar_.setGeometry(border_, border_, dialog_.width() - 2 * border_, TitleBar::kHeight);
    }

    QDialog& dialog_;
    TitleBar& bar_;
    int border_;
};

}  // namespace

TitleBar& WearSkinFrame(QDialog& dialog, FrameKind kind) {
    const int border = kind == FrameKind::Sizable ? kSizableBand : kFixedBorder;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setProperty("skinFrame", true);
    dialog.setAttribute(Qt::WA_StyledBackground);
    // The dialog's own layout keeps to the room inside the border and below
    // the title bar.
    dialog.setContentsMargins(border, border + TitleBar::kHeight, border, border);
    auto* bar = new TitleBar(&dialog);
    new TitleBarPlacer(dialog, *bar, border);
    if (kind == FrameKind::Sizable) new FrameResizer(dialog, border);
    return *bar;
}

}  // namespace bramtolix
