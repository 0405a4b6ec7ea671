#include "FileNameField.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QValidator>
#include <algorithm>

#include "SkinFrame.h"

namespace bramtolix {

namespace {

// The characters no file name may hold, less the directory separator of the
// platform, which a full path holds of course.
QString RefusedCharacters() {
    QString characters = QStringLiteral("<>\"|*?/");
    characters.remove(QDir::separator());
    return characters;
}

bool HoldsRefusedCharacter(const QString& path) {
    const QString refused = RefusedCharacters();
    return std::any_of(path.begin(), path.end(), [&](QChar c) { return refused.contains(c); });
}

// Qt sizes the file dialog's columns of sizes and dates for shorter texts
// than it then shows in them, and cuts those; they are widened to fit, kept
// where the user made them wider still.
void WidenSizeAndDateColumns(QFileDialog& dialog) {
    constexpr int kSizeColumn = 1;
    constexpr int kDateColumn = 3;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int padding = 3 * metrics.averageCharWidth();
    const QLocale locale;
    const QString longestSize = locale.formattedDataSize(999'990'000'000);
    const QString longestDate =
        locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
    const auto widen = [&](int column, const QString& text) {
        header->resizeSection(column, std::max(header->sectionSize(column),
                                               metrics.horizontalAdvance(text) + padding));
    };
    widen(kSizeColumn, longestSize);
    widen(kDateColumn, longestDate);
}

}  // namespace

// Cuts what an edit inserts so that the text grows no further than the limit;
// deleting from a longer text set by the program stays possible. Every edit
// is compared with the text accepted before it.
class TypingLimitValidator : public QValidator {
  public:
    TypingLimitValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    void Accept(const QString& text) { accepted_ = text; }

    State validate(QString& input, int& position) const override {
        const qsizetype common = std::min(input.size(), accepted_.size());
        qsizetype prefix = 0;
        while (prefix < common && input[prefix] == accepted_[prefix]) ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix &&
               input[input.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix]) {
            ++suffix;
        }
        const qsizetype inserted = input.size() - prefix - suffix;
        const qsizetype room = std::max<qsizetype>(0, limit_ - (prefix + suffix));
        if (inserted > room) {
            input = input.first(prefix + room) + input.last(suffix);
            position = static_cast<int>(prefix + room);
        }
        accepted_ = input;
        return Acceptable;
    }

  private:
    int limit_;
    mutable QString accepted_;
};

FileNameField::FileNameField(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      browseButton_(new QToolButton(this)),
      typingLimit_(new TypingLimitValidator(kTypingLimit, this)) {
    edit_->setObjectName("ElemFileEdit");
    edit_->setValidator(typingLimit_);
    // Dropped files belong to the window, not to the text.
    edit_->setAcceptDrops(false);
    // The text fills the field's height, as the browse button does.
    edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The button stays out of the tab order, which runs from the field to the
    // Generate button; the keyboard opens the dialog from the text.
    browseButton_->setObjectName("ElemFileBrowse");
    browseButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browseButton_->setToolTip(QStringLiteral("Browse (F4)"));
    browseButton_->setFocusPolicy(Qt::NoFocus);
    connect(browseButton_, &QToolButton::clicked, this, &FileNameField::Browse);
    for (const QKeySequence& keys : BrowseKeys()) {
        auto* shortcut = new QShortcut(keys, edit_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &FileNameField::Browse);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(browseButton_);
    setFocusProxy(edit_);
}

QString FileNameField::Path() const {
    return edit_->text();
}

void FileNameField::SetPath(const QString& path) {
    if (!path.isEmpty() && HoldsRefusedCharacter(path)) throw InvalidFileNameError();
    SetText(path);
}

void FileNameField::SetText(const QString& text) {
    // Text from the program bypasses the typing limit.
    edit_->setValidator(nullptr);
    edit_->setText(text);
    typingLimit_->Accept(text);
    edit_->setValidator(typingLimit_);
}

void FileNameField::Browse() {
    const std::unique_ptr<QFileDialog> dialog = CreateBrowseDialog(window(), Path());
    if (dialog->exec() != QDialog::Accepted) return;
    const QString chosen = dialog->selectedFiles().value(0);
    if (!chosen.isEmpty()) SetText(QDir::toNativeSeparators(chosen));
}

QString BrowseStartPath(const QString& currentPath) {
    if (currentPath.isEmpty()) return {};
    const QFileInfo file(currentPath);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) return file.fileName();
    return QDir(folder).filePath(file.fileName());
}

QList<QKeySequence> BrowseKeys() {
    return {QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)};
}

std::unique_ptr<QFileDialog> CreateBrowseDialog(QWidget* parent, const QString& currentPath) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open"),
                                                BrowseStartPath(currentPath), AllFilesFilter());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    WidenSizeAndDateColumns(*dialog);
    WearSkinFrame(*dialog, FrameKind::Sizable);
    return dialog;
}

QString AllFilesFilter() {
#ifdef _WIN32
    return QStringLiteral("All files (*.*)");
#else
    return QStringLiteral("All files (*)");
#endif
}

}  // namespace bramtolix
