// Shows a bitmap of the program's resources at natural size.
#ifndef SFP_CONTROLS_BITMAPSTATIC_H
#define SFP_CONTROLS_BITMAPSTATIC_H

#include <QWidget>

namespace sfp {

class CBitmapStatic : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapStatic(int bitmapId);

    // Takes over placeholder id of dialog.
    bool Attach(QWidget *dialog, int id);
    int BitmapId() const { return m_bitmapId; }
    // Grows the control, keeping its top-left corner, to at least the bitmap's size, so
    // that the whole bitmap shows where the placeholder is smaller than it (the control
    // is clipped to its own rectangle). It still paints nothing but the bitmap.
    void FitToBitmap();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bitmapId = 0;
};

} // namespace sfp

#endif
