// What every panel dialog shares: built from its template as a child of the
// frame's client area, it fits the frame to itself and paints a dark gray
// background; Enter and Escape do nothing.
#ifndef SFP_APP_PANELDLG_H
#define SFP_APP_PANELDLG_H

#include <QWidget>

namespace sfp {

class CPanelDlg : public QWidget {
    Q_OBJECT
public:
    // Builds template templateId inside parent (the frame's client area) and
    // fits the main frame to the dialog.
    CPanelDlg(QWidget *parent, int templateId);

    // The template control with the given id, or null.
    QWidget *Control(int id) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace sfp

#endif
