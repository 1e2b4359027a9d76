#include "controls/ColorButton.h"

#include "controls/CentredText.h"
#include "controls/EdgeFrame.h"
#include "controls/PixelRect.h"
#include "controls/Placeholder.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace sfp {

namespace {
constexpr int kFrameInset = 1; // the frame's rectangle inside the item rectangle
constexpr int kFaceInset = 2;  // the face's rectangle inside the item rectangle
} // namespace

CColorButton::CColorButton(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                           const QFont *font)
    : m_fill(fill), m_textColor(text), m_topLeft(topLeftEdge), m_bottomRight(bottomRightEdge) {
    if (font != nullptr)
        m_font = *font;
    // Frame and face cover every pixel of the item rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

bool CColorButton::Attach(QWidget *dialog, int id) {
    return TakeOverPlaceholder(this, dialog, id);
}

QRect CColorButton::FaceRect() const {
    return Inset(rect(), kFaceInset);
}

void CColorButton::ShowText(const QString &text) {
    m_text = text;
    // Draw at once, the face only: the frame of the last paint stays.
    m_textOnly = true;
    repaint(FaceRect());
    m_textOnly = false;
}

QFont CColorButton::TextFont() const {
    if (m_font)
        return *m_font;
    return parentWidget() != nullptr ? parentWidget()->font() : QApplication::font();
}

void CColorButton::PaintFace(QPainter &painter) const {
    const QRect face = FaceRect();
    FillLTRB(painter, face.x(), face.y(), RightOf(face), BottomOf(face), m_fill);
    DrawCentredText(painter, face, m_text, m_textColor);
}

void CColorButton::paintEvent(QPaintEvent *event) {
    // The button's state (pressed, focused, disabled) does not change its look, and no
    // focus rectangle is drawn.
    QPainter painter(this);
    painter.setFont(TextFont());
    if (m_textOnly && FaceRect().contains(event->rect())) {
        PaintFace(painter);
        return;
    }
    // The frame on the frame rectangle fills its inside, the face rectangle, with the fill colour.
    DrawEdgeFrame(painter, Inset(rect(), kFrameInset), m_topLeft, m_bottomRight, m_fill);
    DrawCentredText(painter, FaceRect(), m_text, m_textColor);
}

} // namespace sfp
