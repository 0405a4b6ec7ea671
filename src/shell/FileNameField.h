#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <stdexcept>

class QFileDialog;
class QLineEdit;
class QToolButton;

namespace bramtolix {

// A path set by the program that holds a character no file name may hold.
class InvalidFileNameError : public std::runtime_error {
  public:
    InvalidFileNameError() : std::runtime_error("Invalid file name") {}
};

// A single-line file-name field with a browse button, which F4 or Alt+Down in
// the text presses too. Typing and pasting stop at kTypingLimit characters; a
// path set by the program may be longer.
class FileNameField : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTypingLimit = 255;

    explicit FileNameField(QWidget* parent = nullptr);

    // The text exactly as shown.
    QString Path() const;

    // Replaces the text with a path from the program (a restored or dropped
    // one). A non-empty path holding any of < > " | * ? / (the platform's own
    // directory separator excepted) is refused with InvalidFileNameError and
    // the text stays as it was.
    void SetPath(const QString& path);

    QLineEdit* Edit() const { return edit_; }
    QToolButton* BrowseButton() const { return browseButton_; }

  private:
    void SetText(const QString& text);
    void Browse();

    QLineEdit* edit_;
    QToolButton* browseButton_;
    class TypingLimitValidator* typingLimit_;
};

// Where the open-file dialog starts for the field's current path: the path
// itself when its folder exists (the dialog then offers its file name), else
// the file name alone, else nothing.
QString BrowseStartPath(const QString& currentPath);

// The keys that open the open-file dialog from the field's text.
QList<QKeySequence> BrowseKeys();

// The open-file dialog of the browse button, starting at `currentPath` (see
// BrowseStartPath) and letting the user pick one existing file. It is Qt's own
// dialog, never the platform's, so that it wears the program's skin, frame
// and title bar included.
std::unique_ptr<QFileDialog> CreateBrowseDialog(QWidget* parent, const QString& currentPath);

// The file-type filter of the open-file dialog: every file, also those
// without a dot in their names.
QString AllFilesFilter();

}  // namespace bramtolix
