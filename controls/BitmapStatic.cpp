#include "controls/BitmapStatic.h"

#include "controls/Placeholder.h"
#include "res/BitmapResource.h"

#include <QPainter>

namespace sfp {

CBitmapStatic::CBitmapStatic(int bitmapId) : m_bitmapId(bitmapId) {
    // Only the bitmap is painted; the rest of the control shows what lies beneath.
    setAutoFillBackground(false);
}

bool CBitmapStatic::Attach(QWidget *dialog, int id) {
    return TakeOverPlaceholder(this, dialog, id);
}

void CBitmapStatic::FitToBitmap() {
    const QSize bitmap = LoadBitmapResource(m_bitmapId).size();
    resize(size().expandedTo(bitmap));
}

void CBitmapStatic::paintEvent(QPaintEvent * /*event*/) {
    // Loaded afresh for every paint and released at its end; nothing is cached.
    const QImage bitmap = LoadBitmapResource(m_bitmapId);
    if (bitmap.isNull())
        return;
    QPainter painter(this);
    // Unscaled, pixel for pixel, its top-left corner at the control's.
    painter.drawImage(QRect(0, 0, bitmap.width(), bitmap.height()), bitmap);
}

} // namespace sfp
