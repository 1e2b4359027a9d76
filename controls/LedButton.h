// A circular lamp with a 3D bezel and a coloured centre.
#ifndef SFP_CONTROLS_LEDBUTTON_H
#define SFP_CONTROLS_LEDBUTTON_H

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QRect>

namespace sfp {

class CLedButton : public QAbstractButton {
    Q_OBJECT
public:
    CLedButton(QColor onColor, QColor background);

    // Takes over the owner-drawn button placeholder id of dialog.
    bool Attach(QWidget *dialog, int id);
    QColor OnColor() const { return m_onColor; }

    // The lamp's geometry for an item rectangle, used both to paint and to test.
    struct Geometry {
        QRect square;    // the bezel's square, centred along the longer side
        QPoint arcStart; // lower-left point of the shadow arc
        QPoint arcEnd;   // upper-right point of the shadow arc
        QRect centre;    // the centre disc's square
    };
    static Geometry LampGeometry(const QRect &item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_onColor;
    QColor m_background;
};

} // namespace sfp

#endif
