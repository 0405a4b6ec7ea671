#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace bramtolix {

namespace {

constexpr int kFontPixels = 11;
constexpr int kIconSizes[] = {16, 32, 48, 128, 256};

}  // namespace

QString SkinStyleSheet() {
    QFile file(QStringLiteral(":/skin/bramtolix-dark.qss"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void ApplySkin(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setStyleSheet(SkinStyleSheet());
}

void RestyleNamedWidget(QWidget& widget) {
    QList<QWidget*> widgets = widget.findChildren<QWidget*>();
    widgets.prepend(&widget);
    for (QWidget* part : widgets) {
        part->style()->unpolish(part);
        part->style()->polish(part);
    }
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/bramtolix-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QFont WindowFont() {
    QFont font;
    // DejaVu Sans Condensed comes closest to Tahoma's widths.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    return font;
}

}  // namespace bramtolix
