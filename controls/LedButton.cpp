#include "controls/LedButton.h"

#include "controls/Placeholder.h"

#include <QPainter>

CLedButton::CLedButton(QColor onColor, QColor background)
    : m_onColor(onColor), m_background(background) {}

bool CLedButton::Attach(QWidget *dialog, int id) { return TakeOverPlaceholder(this, dialog, id); }

CLedButton::Geometry CLedButton::LampGeometry(const QRect &item) { return {item, {}, {}, item}; }

void CLedButton::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setBrush(m_onColor);
    painter.drawEllipse(rect());
}
