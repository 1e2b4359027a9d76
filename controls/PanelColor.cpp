/*
 * Maps a colour index to a QColor. The fixed entries are literal RGB values; the three button
 * entries go through DesktopColor, which reads the application palette on every call, so nothing
 * is cached and a changed palette shows at the next paint.
 */
#include "controls/PanelColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace sfp {

namespace {

// Classic desktop button colours, for a style that has no scheme of its own.
const QColor kClassicShadow(128, 128, 128);
const QColor kClassicHighlight(255, 255, 255);
const QColor kClassicFace(192, 192, 192);

QColor DesktopColor(QPalette::ColorRole role, const QColor &classic) {
    // Without an application object the classic colour is returned and no palette is read.
    if (qGuiApp == nullptr)
        return classic;
    const QColor color = QGuiApplication::palette().color(QPalette::Active, role);
    return color.isValid() ? color : classic;
}

} // namespace

QColor GetPanelColor(int index) {
    switch (index) {
    case PC_WHITE:
        return {255, 255, 255};
    case PC_BLACK:
        return {0, 0, 0};
    case PC_BTNSHADOW:
        return DesktopColor(QPalette::Dark, kClassicShadow);
    case PC_BTNHIGHLIGHT:
        return DesktopColor(QPalette::Light, kClassicHighlight);
    case PC_DARKGRAY:
        return {64, 64, 64};
    case PC_GRAY:
        return {128, 128, 128};
    case PC_LIGHTGRAY:
        return {192, 192, 192};
    case PC_BTNFACE:
        return DesktopColor(QPalette::Button, kClassicFace);
    case PC_TEAL:
        return {0, 128, 128};
    default:
        // An index outside the enum, such as 9 or -1, gives white.
        return {255, 255, 255};
    }
}

} // namespace sfp
