/*
 * Creates the panel objects on the heap and hands the caller sole ownership, in the order of the
 * push_back calls below.
 */
#include "panels/PanelFactory.h"

#include "panels/ConfigObj.h"
#include "panels/Pan1Obj.h"
#include "panels/StatObj.h"

namespace sfp {

std::vector<std::unique_ptr<CPanel>> MakeProgramPanels(const CPanelContext &context) {
    std::vector<std::unique_ptr<CPanel>> panels;
    panels.push_back(std::make_unique<CPan1Obj>(context));
    panels.push_back(std::make_unique<CConfigObj>(context));
    panels.push_back(std::make_unique<CStatObj>(context));
    return panels;
}

} // namespace sfp
