// The program's three panels: main, configuration and status.
#ifndef SFP_PANELS_PANELFACTORY_H
#define SFP_PANELS_PANELFACTORY_H

#include "app/Panel.h"

#include <memory>
#include <vector>

namespace sfp {

std::vector<std::unique_ptr<CPanel>> MakeProgramPanels(const CPanelContext &context);

} // namespace sfp

#endif
