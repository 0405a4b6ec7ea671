#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>

#include "ElemList.h"
#include "WindowFolders.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace bramtolix {

class FileNameField;
class MessageBoxes;
class TitleBar;

// The main window: the file-name field, the Generate button that writes the
// catalogue, the hint at the bottom, and a title bar of its own with the
// update history button. The last path is kept in Bramtolix.ini. Both files
// lie in the folders given (see WindowFolders.h).
class TBramtolixMainForm : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 645;
    static constexpr int kClientHeight = 96;
    // Beyond this a dropped path is cut.
    static constexpr int kDroppedPathLimit = 256;

    TBramtolixMainForm(const WindowFolders& folders, MessageBoxes& boxes,
                       QWidget* parent = nullptr);
    ~TBramtolixMainForm() override;

    // Writes the catalogue of the file named in ElemFile and shows the summary.
    void GenerateItemNames();

    // Puts a path from outside the window (a drop, the command line) into
    // ElemFile; a path the field refuses is reported and changes nothing.
    void NameElementFile(const QString& path);

    std::filesystem::path SettingsPath() const;
    std::filesystem::path CataloguePath() const;

    FileNameField* ElemFile;
    QPushButton* GenBut;
    QLabel* BottomLabel;
    QToolButton* TsHistory;

  signals:
    // The history button was pressed and released on it.
    void HistoryRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* CreateClientArea();
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void FormDestroy();
    void GenButClick();
    void RestoreElementFile();
    void StoreElementFile() const;

    WindowFolders folders_;
    MessageBoxes& boxes_;
    TitleBar* titleBar_;
    TElemItems ElemItems;
    bool settingsRefused_ = false;  // the settings file could not be read at start
};

}  // namespace bramtolix
