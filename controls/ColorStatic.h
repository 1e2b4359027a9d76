// The painted text box: one line of centred text on a coloured, framed face.
#ifndef SFP_CONTROLS_COLORSTATIC_H
#define SFP_CONTROLS_COLORSTATIC_H

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace sfp {

class CColorStatic : public QWidget {
    Q_OBJECT
public:
    CColorStatic(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                 bool framed = true, const QFont *font = nullptr, QWidget *fontWindow = nullptr);

    // Takes over placeholder id of dialog; from then on this box paints that control.
    bool Attach(QWidget *dialog, int id);
    void SetFontWindow(QWidget *fontWindow) { m_fontWindow = fontWindow; }
    // Exchanges the two edge colours (a sunken box becomes raised).
    void SwapEdgeColors();
    // Stores the text and repaints face and text at once; the frame stays.
    void ShowText(const QString &text);

    const QString &Text() const { return m_text; }
    QColor FillColor() const { return m_fill; }
    QColor TopLeftEdge() const { return m_topLeft; }
    QColor BottomRightEdge() const { return m_bottomRight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont TextFont() const;
    bool EdgeColorsEqual() const;
    // ShowText's face: the client area inset by 3, or all of it when the edge colours are equal.
    QRect ShowTextRect() const;
    // A paint request: frame and face on the client area inset by 2, and the text.
    void PaintBox(QPainter &painter) const;
    // ShowText's drawing: the face filled, the text centred on it.
    void PaintShowText(QPainter &painter) const;

    QString m_text;
    QColor m_fill;
    QColor m_textColor;
    QColor m_topLeft;
    QColor m_bottomRight;
    std::optional<QFont> m_font;
    bool m_framed = true;
    QPointer<QWidget> m_fontWindow;
    bool m_textOnly = false; // the paint under way is ShowText's: face and text only
};

} // namespace sfp

#endif
