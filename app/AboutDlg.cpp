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
        ShowIcon(*icon, QPixmap::fromImage(LoadBitmapResource(ids::IDR_MAINFRAME_ICON)));
    if (auto *ok = qobject_cast<QPushButton *>(dialog_builder::Control(this, ids::IDOK)))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// An icon box takes the size of its icon, from its top-left corner: the template's
// 20 x 20 units are smaller than the 32 x 32 icon.
void CAboutDlg::ShowIcon(QLabel &box, const QPixmap &icon) {
    box.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box.resize(icon.size());
    box.setPixmap(icon);
}

} // namespace sfp
