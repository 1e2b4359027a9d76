#include "app/AboutDlg.h"

#include "res/BitmapResource.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace sfp {

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    if (const DialogTemplate *dialogTemplate = FindDialogTemplate(ids::IDD_ABOUTBOX))
        dialog_builder::Build(this, *dialogTemplate);
    if (auto *icon = qobject_cast<QLabel *>(dialog_builder::Control(this, ids::IDC_STATIC)))
        icon->setPixmap(QPixmap::fromImage(LoadBitmapResource(ids::IDR_MAINFRAME_ICON)));
    if (auto *ok = qobject_cast<QPushButton *>(dialog_builder::Control(this, ids::IDOK)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace sfp
