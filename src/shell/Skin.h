#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

class QApplication;
class QWidget;

namespace bramtolix {

// The built-in dark skin: the Fusion style and a style sheet compiled into the
// program. Its rules name the program's own windows and parts, so the file
// dialog and the message boxes keep the plain style.
void ApplySkin(QApplication& application);

// The style sheet of the skin.
QString SkinStyleSheet();

// Styles `widget` and everything in it again. The skin's rules are matched
// when a widget is first styled, which for the parts a widget makes in its own
// constructor (the scroll bars of a view) is before the widget has its name.
void RestyleNamedWidget(QWidget& widget);

// The program's icon, in the sizes the window system asks for.
QIcon ApplicationIcon();

// The windows' font: Tahoma 8 pt (11 pixels high) where it is installed, a
// close sans-serif elsewhere; never scaled for the screen's pixel density.
QFont WindowFont();

}  // namespace bramtolix
