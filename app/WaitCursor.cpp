#include "app/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace sfp {

namespace {
int g_depth = 0;
}

void CWaitCursor::Begin() {
    ++g_depth;
    if (qGuiApp != nullptr)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CWaitCursor::End() {
    if (g_depth == 0)
        return;
    --g_depth;
    if (qGuiApp != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

int CWaitCursor::Depth() {
    return g_depth;
}

} // namespace sfp
