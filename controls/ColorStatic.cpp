#include "controls/ColorStatic.h"

#include "controls/Placeholder.h"

#include <QPainter>

CColorStatic::CColorStatic(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                           bool framed, const QFont *font, QWidget *fontWindow)
    : m_fill(fill), m_textColor(text), m_topLeft(topLeftEdge), m_bottomRight(bottomRightEdge),
      m_framed(framed), m_fontWindow(fontWindow) {
    if (font != nullptr)
        m_font = *font;
}

bool CColorStatic::Attach(QWidget *dialog, int id) { return TakeOverPlaceholder(this, dialog, id); }

void CColorStatic::SwapEdgeColors() { std::swap(m_topLeft, m_bottomRight); }

void CColorStatic::ShowText(const QString &text) {
    m_text = text;
    repaint();
}

QFont CColorStatic::TextFont() const {
    if (m_font)
        return *m_font;
    return m_fontWindow ? m_fontWindow->font() : font();
}

void CColorStatic::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setFont(TextFont());
    painter.setPen(m_textColor);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
