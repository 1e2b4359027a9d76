// The status panel's object.
#ifndef SFP_PANELS_STATOBJ_H
#define SFP_PANELS_STATOBJ_H

#include "app/Panel.h"

namespace sfp {

// Adds no state of its own; its dialog keeps a reference to it, so it must outlive the dialog.
class CStatObj : public CPanel {
public:
    explicit CStatObj(const CPanelContext &context);

    const char *ClassName() const override { return "CStatObj"; }
    void Show() override;
    void OnTick() override;
};

} // namespace sfp

#endif
