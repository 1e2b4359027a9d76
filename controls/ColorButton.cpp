#include "controls/ColorButton.h"

#include "controls/Placeholder.h"

#include <QPainter>

CColorButton::CColorButton(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                           const QFont *font)
    : m_fill(fill), m_textColor(text), m_topLeft(topLeftEdge), m_bottomRight(bottomRightEdge) {
    if (font != nullptr)
        m_font = *font;
}

bool CColorButton::Attach(QWidget *dialog, int id) { return TakeOverPlaceholder(this, dialog, id); }

void CColorButton::ShowText(const QString &text) {
    m_text = text;
    repaint();
}

QFont CColorButton::TextFont() const {
    if (m_font)
        return *m_font;
    return parentWidget() != nullptr ? parentWidget()->font() : font();
}

void CColorButton::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setFont(TextFont());
    painter.setPen(m_textColor);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
