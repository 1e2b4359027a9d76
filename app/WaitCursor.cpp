/*
 * Counts nested busy requests and, while a GUI application exists, mirrors each on Qt's override
 * cursor stack.
 */
#include "app/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace sfp {

namespace {
int g_depth = 0;
}

void wait_cursor::Begin() {
    ++g_depth;
    if (qGuiApp != nullptr)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void wait_cursor::End() {
    // Without this, an unmatched End could pop a cursor set elsewhere.
    if (g_depth == 0)
        return;
    --g_depth;
    if (qGuiApp != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

int wait_cursor::Depth() {
    return g_depth;
}

} // namespace sfp
