// Drawn controls take over the placeholder controls of a dialog template.
#ifndef SFP_CONTROLS_PLACEHOLDER_H
#define SFP_CONTROLS_PLACEHOLDER_H

class QWidget;

namespace sfp {

// Puts control where the dialog's control with the given id is (same parent,
// geometry, object name, stacking place and visibility) and removes the
// placeholder. Returns false, changing nothing, when the dialog has no such control.
bool TakeOverPlaceholder(QWidget *control, QWidget *dialog, int id);

} // namespace sfp

#endif
