// The configuration panel's object.
#ifndef SFP_PANELS_CONFIGOBJ_H
#define SFP_PANELS_CONFIGOBJ_H

#include "app/Panel.h"

namespace sfp {

// A panel whose Show opens a CConfigDlg; the dialog keeps a reference to it, so it must outlive
// the dialog.
class CConfigObj : public CPanel {
public:
    explicit CConfigObj(const CPanelContext &context);

    const char *ClassName() const override { return "CConfigObj"; }
    void Show() override;
};

} // namespace sfp

#endif
