// A push button whose face is a framed, coloured box with one centred text.
#ifndef SFP_CONTROLS_COLORBUTTON_H
#define SFP_CONTROLS_COLORBUTTON_H

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

namespace sfp {

class CColorButton : public QAbstractButton {
    Q_OBJECT
public:
    CColorButton(QColor fill, QColor text, QColor topLeftEdge, QColor bottomRightEdge,
                 const QFont *font = nullptr);

    // Takes over the owner-drawn button placeholder id of dialog.
    bool Attach(QWidget *dialog, int id);
    // Stores the text and repaints face and text at once; the frame stays.
    void ShowText(const QString &text);
    const QString &Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont TextFont() const;
    // The face: the item rectangle inset by 2.
    QRect FaceRect() const;
    // The face filled, the text centred on it.
    void PaintFace(QPainter &painter) const;

    QString m_text;
    QColor m_fill;
    QColor m_textColor;
    QColor m_topLeft;
    QColor m_bottomRight;
    std::optional<QFont> m_font;
    bool m_textOnly = false; // the paint under way is ShowText's: face and text only
};

} // namespace sfp

#endif
