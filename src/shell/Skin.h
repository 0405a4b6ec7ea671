#pragma once

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QApplication;

namespace bramtolix {

// The built-in dark skin, worn by every window of the program: the Fusion
// style drawn with the skin's palette, the windows' font, and a style sheet
// compiled into the program. The sheet gives the program's own windows and
// parts their look by name, and menus, tooltips, buttons and scroll bars one
// look wherever they are; the palette darkens everything else Qt draws for the
// program (message boxes, the file dialog).
void ApplySkin(QApplication& application);

// The colours of the skin for the windows that the style sheet does not name.
QPalette SkinPalette();

// The style sheet of the skin.
QString SkinStyleSheet();

// The program's icon, in the sizes the window system asks for.
QIcon ApplicationIcon();

// The title bar's minimise button, a bar drawn in the skin's light grey: a
// dash character needs a font that has it, which Wine's Tahoma lacks.
QIcon MinimiseGlyph();

// The windows' font: Tahoma 8 pt (11 pixels high) where it is installed, a
// close sans-serif elsewhere; never scaled for the screen's pixel density.
QFont WindowFont();

}  // namespace bramtolix
