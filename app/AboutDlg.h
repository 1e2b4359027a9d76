// The About box (template 100).
#ifndef SFP_APP_ABOUTDLG_H
#define SFP_APP_ABOUTDLG_H

#include <QDialog>

namespace sfp {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent);
};

} // namespace sfp

#endif
