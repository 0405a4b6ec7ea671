#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace bramtolix {

// The caption of the update history window in a language of the window's own
// table (1 Russian, 2 English, 3 Portuguese, 4 Chinese, 5 Spanish); empty
// where the table has no text.
QString HistoryCaption(int language);

// The update history window: a sizeable window filled by the HTML view
// `History`, shown modally over the main window.
class THistoryFrm : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 791;
    static constexpr int kClientHeight = 479;

    explicit THistoryFrm(QWidget* parent = nullptr);

    // Loads the history page afresh and shows the window modally; returns
    // when the user closes it.
    void ShowHistory();

    QTextBrowser* History;

  private:
    void FormCreate();
};

}  // namespace bramtolix
