#include "controls/BitmapStatic.h"

#include "controls/Placeholder.h"
#include "res/BitmapResource.h"

#include <QPainter>

CBitmapStatic::CBitmapStatic(int bitmapId) : m_bitmapId(bitmapId) {}

bool CBitmapStatic::Attach(QWidget *dialog, int id) { return TakeOverPlaceholder(this, dialog, id); }

void CBitmapStatic::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, LoadBitmapResource(m_bitmapId));
}
