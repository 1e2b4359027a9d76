/*
 * Builds a panel's dialog from a template at the parent's top-left corner, then fits the frame and
 * shows it.
 */
#include "app/PanelDlg.h"

#include "app/MainFrame.h"
#include "controls/PanelColor.h"
#include "res/DialogBuilder.h"

#include <QPainter>

namespace sfp {

CPanelDlg::CPanelDlg(QWidget *parent, int templateId) : QWidget(parent) {
    if (const DialogTemplate *dialogTemplate = FindDialogTemplate(templateId))
        dialog_builder::Build(this, *dialogTemplate);
    move(0, 0);
    // The parent's top-level window is looked up; if it is no CMainFrame, or there is no parent,
    // nothing is fitted.
    if (auto *frame = qobject_cast<CMainFrame *>(parent != nullptr ? parent->window() : nullptr))
        frame->FitClientTo(size());
    show();
}

QWidget *CPanelDlg::Control(int id) const {
    return dialog_builder::Control(this, id);
}

void CPanelDlg::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), GetPanelColor(PC_DARKGRAY));
}

} // namespace sfp
