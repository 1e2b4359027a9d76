// What a shown widget shows on screen now, read from its window's backing
// store without painting anything (unlike grab() or render(), which paint afresh).
#ifndef SFP_TESTS_SUPPORT_ONSCREEN_H
#define SFP_TESTS_SUPPORT_ONSCREEN_H

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

namespace sfp {

inline QImage OnScreen(const QWidget &widget) {
    const QWidget *window = widget.window();
    const QPoint origin = widget.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), widget.width(), widget.height())
        .toImage();
}

} // namespace sfp

#endif
