#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace bramtolix {

// The caption of the update history window in a language of the window's own
// table (1 Russian, 2 English, 3 Portuguese, 4 Chinese, 5 Spanish); empty
// where the table has no text.
QString HistoryCaption(int language);

// The update history window: the HTML view `History` under a title bar of
// the window's own (maximise and close, no minimise), in a frame the user may
// drag to resize it. It is shown modally over the main window, each time in
// the same place.
class THistoryFrm : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 791;
    static constexpr int kClientHeight = 479;
    // The frame around the title bar and the view: its border and the band
    // that resizes the window.
    static constexpr int kFrameWidth = 4;

    explicit THistoryFrm(QWidget* parent = nullptr);

    // Loads the history page afresh and shows the window modally, at its
    // first size and with the view in the middle of the screen; returns when
    // the user closes it.
    void ShowHistory();

    QTextBrowser* History;

  private:
    void FormCreate();
    void PlaceInTheMiddle();
};

}  // namespace bramtolix
