// The About box (template 100).
#ifndef SFP_APP_ABOUTDLG_H
#define SFP_APP_ABOUTDLG_H

#include <QDialog>

class QLabel;
class QPixmap;

namespace sfp {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The OK button, when the template has one, ends the dialog's modal loop through accept().
    explicit CAboutDlg(QWidget *parent);

private:
    static void ShowIcon(QLabel &box, const QPixmap &icon);
};

} // namespace sfp

#endif
