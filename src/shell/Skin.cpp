#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <functional>

namespace bramtolix {

namespace {

constexpr int kFontPixels = 11;
constexpr int kIconSizes[] = {16, 32, 48, 128, 256};

struct PaletteColour {
    QPalette::ColorRole role;
    QRgb active;    // also the colour of an inactive window
    QRgb disabled;  // 0: as active
};

// The colours of the style sheet's own windows: the frame's grey, the client
// area's dark grey, the field's near-black, light grey text and the blue of
// a selection.
constexpr PaletteColour kPaletteColours[] = {
    {QPalette::Window, 0x26282b, 0},
    {QPalette::WindowText, 0xe6e8eb, 0x6c7178},
    {QPalette::Base, 0x121314, 0x1e2023},
    {QPalette::AlternateBase, 0x1b1c1e, 0},
    {QPalette::Text, 0xf2f2f2, 0x6c7178},
    {QPalette::PlaceholderText, 0x7c828a, 0},
    {QPalette::Button, 0x3a3e44, 0x2b2e32},
    {QPalette::ButtonText, 0xf0f2f4, 0x6c7178},
    {QPalette::BrightText, 0xff6b5e, 0},
    {QPalette::Light, 0x5a6069, 0},
    {QPalette::Midlight, 0x474c54, 0},
    {QPalette::Mid, 0x30343a, 0},
    {QPalette::Dark, 0x1b1c1e, 0},
    {QPalette::Shadow, 0x0c0d0e, 0},
    {QPalette::Highlight, 0x3d6699, 0x3a3d42},
    {QPalette::HighlightedText, 0xffffff, 0x9aa0a8},
    {QPalette::Link, 0x6f94c4, 0},
    {QPalette::LinkVisited, 0x9a86c4, 0},
    {QPalette::ToolTipBase, 0x2f3338, 0},
    {QPalette::ToolTipText, 0xe6e8eb, 0},
};

constexpr QRgb kGlyphColour = 0xd0d4da;
constexpr int kGlyphGrid = 16;

// An icon drawn on a grid of 16 by 16 in the skin's light grey, in the two
// sizes the style asks for.
QIcon GlyphIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int size : {kGlyphGrid, 2 * kGlyphGrid}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(size / double(kGlyphGrid), size / double(kGlyphGrid));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kGlyphColour));
        draw(painter);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Fusion with the file dialog's two view buttons and the open folder of the
// browse button drawn light on dark: Fusion's own pictures of them are white
// tiles and a bright yellow folder.
class SkinStyle : public QProxyStyle {
  public:
    SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (icon) {
            case SP_FileDialogListView:
                return GlyphIcon([](QPainter& painter) {
                    for (const int x : {3, 9}) {
                        for (const int y : {3, 9}) painter.drawRect(x, y, 4, 4);
                    }
                });
            case SP_FileDialogDetailedView:
                return GlyphIcon([](QPainter& painter) {
                    for (const int y : {3, 6, 9, 12}) painter.drawRect(2, y, 12, 2);
                });
            case SP_DirOpenIcon:
                return GlyphIcon([](QPainter& painter) {
                    // The folder's outline with its tab: the inside is a hole.
                    QPainterPath folder;
                    folder.setFillRule(Qt::OddEvenFill);
                    folder.addPolygon(QPolygonF(
                        {{1, 3}, {6, 3}, {7.5, 4.5}, {15, 4.5}, {15, 13.5}, {1, 13.5}, {1, 3}}));
                    folder.addRect(QRectF(2.5, 6.5, 11, 5.5));
                    painter.drawPath(folder);
                });
            default:
                return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

}  // namespace

QPalette SkinPalette() {
    QPalette palette;
    for (const PaletteColour& colour : kPaletteColours) {
        palette.setColor(QPalette::Active, colour.role, QColor(colour.active));
        palette.setColor(QPalette::Inactive, colour.role, QColor(colour.active));
        const QRgb disabled = colour.disabled ? colour.disabled : colour.active;
        palette.setColor(QPalette::Disabled, colour.role, QColor(disabled));
    }
    return palette;
}

QString SkinStyleSheet() {
    QFile file(QStringLiteral(":/skin/bramtolix-dark.qss"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void ApplySkin(QApplication& application) {
    application.setStyle(new SkinStyle);
    QApplication::setPalette(SkinPalette());
    // Tooltips keep a palette of their own, taken before the skin was worn.
    QToolTip::setPalette(SkinPalette());
    QApplication::setFont(WindowFont());
    application.setStyleSheet(SkinStyleSheet());
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/bramtolix-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QIcon MinimiseGlyph() {
    return GlyphIcon([](QPainter& painter) { painter.drawRect(4, 11, 8, 2); });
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
