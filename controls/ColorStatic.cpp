#include "controls/ColorStatic.h"

#include "controls/CentredText.h"
#include "controls/EdgeFrame.h"
#include "controls/PixelRect.h"
#include "controls/Placeholder.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace sfp {

namespace {
constexpr int kBoxInset = 2;      // the frame's rectangle inside the client area
constexpr int kShowTextInset = 3; // the face inside the frame of the last paint
} // namespace

CColorStatic::CColorStatic(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                           bool framed, const QFont *font, QWidget *fontWindow)
    : m_fill(fill), m_textColor(text), m_topLeft(topLeftEdge), m_bottomRight(bottomRightEdge),
      m_framed(framed), m_fontWindow(fontWindow) {
    if (font != nullptr)
        m_font = *font;
    // A paint draws only the frame, face and text: the outermost pixel ring (and, unframed,
    // everything but the text) shows the parent painted beneath, as the platform leaves it.
    setAutoFillBackground(false);
}

bool CColorStatic::Attach(QWidget *dialog, int id) {
    return TakeOverPlaceholder(this, dialog, id);
}

void CColorStatic::SwapEdgeColors() {
    std::swap(m_topLeft, m_bottomRight);
}

bool CColorStatic::EdgeColorsEqual() const {
    return m_topLeft.rgb() == m_bottomRight.rgb();
}

QRect CColorStatic::ShowTextRect() const {
    return EdgeColorsEqual() ? rect() : Inset(rect(), kShowTextInset);
}

void CColorStatic::ShowText(const QString &text) {
    m_text = text;
    // Draw at once, the face only: the frame of the last paint lies outside the face and
    // stays on screen. The paint fills all of the face itself, so the parent need not paint beneath
    // it.
    m_textOnly = true;
    const bool wasOpaque = testAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    repaint(ShowTextRect());
    setAttribute(Qt::WA_OpaquePaintEvent, wasOpaque);
    m_textOnly = false;
}

QFont CColorStatic::TextFont() const {
    if (m_font)
        return *m_font;
    if (m_fontWindow)
        return m_fontWindow->font();
    return QApplication::font();
}

void CColorStatic::PaintBox(QPainter &painter) const {
    const QRect box = Inset(rect(), kBoxInset);
    if (m_framed)
        DrawEdgeFrame(painter, box, m_topLeft, m_bottomRight, m_fill);
    DrawCentredText(painter, box, m_text, m_textColor);
}

void CColorStatic::PaintShowText(QPainter &painter) const {
    const QRect face = ShowTextRect();
    FillLTRB(painter, face.x(), face.y(), RightOf(face), BottomOf(face), m_fill);
    DrawCentredText(painter, face, m_text, m_textColor);
}

void CColorStatic::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setFont(TextFont());
    // A platform paint that reaches beyond the face (another invalidation merged into ShowText's
    // repaint) is a full paint.
    if (m_textOnly && ShowTextRect().contains(event->rect()))
        PaintShowText(painter);
    else
        PaintBox(painter);
}

} // namespace sfp
