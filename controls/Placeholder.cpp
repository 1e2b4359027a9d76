/*
 * Swaps a dialog's placeholder widget for a drawn control that inherits its place, focus policy
 * and visibility.
 */
#include "controls/Placeholder.h"

#include "res/DialogBuilder.h"

#include <QWidget>

namespace sfp {

bool TakeOverPlaceholder(QWidget *control, QWidget *dialog, int id) {
    QWidget *placeholder = dialog_builder::Control(dialog, id);
    if (placeholder == nullptr || placeholder == control)
        return false;
    control->setParent(dialog);
    control->setGeometry(placeholder->geometry());
    control->setFocusPolicy(placeholder->focusPolicy());
    control->stackUnder(placeholder);
    const bool visible = !placeholder->isHidden();
    // Tab order, like stacking and visibility, is taken from the living placeholder, so the delete
    // comes after them.
    QWidget::setTabOrder(placeholder, control);
    delete placeholder;
    control->setObjectName(dialog_builder::ControlName(id));
    control->setVisible(visible);
    return true;
}

} // namespace sfp
