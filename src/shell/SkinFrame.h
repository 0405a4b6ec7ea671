#pragma once

#include <QObject>

class QDialog;

namespace bramtolix {

class TitleBar;

enum class FrameKind {
    Fixed,    // a thin border; the window keeps the size it gives itself
    Sizable,  // a wider band that resizes the window when dragged
};

// Dresses a dialog that Qt lays out itself (a message box, the file dialog)
// in the skin's frame: the window system draws no frame around it; the
// skin's border does, and a title bar of the program's own lies over its top
// edge, above the dialog's layout. Call before the dialog is first shown.
TitleBar& WearSkinFrame(QDialog& dialog, FrameKind kind);

}  // namespace bramtolix
