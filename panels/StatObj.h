// The status panel's object.
#ifndef SFP_PANELS_STATOBJ_H
#define SFP_PANELS_STATOBJ_H

#include "app/Panel.h"

class CStatObj : public CPanel {
public:
    CStatObj();

    const char *ClassName() const override { return "CStatObj"; }
    void Show() override;
    void OnTick() override;
};

#endif
