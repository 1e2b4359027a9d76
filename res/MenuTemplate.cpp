/*
 * Keeps the main frame's menu bar as a table of popups, built on the first call and handed out by
 * reference.
 */
#include "res/MenuTemplate.h"

#include "res/ResourceIds.h"

namespace sfp {

const std::vector<MenuPopupTemplate> &MainFrameMenu() {
    // An empty {} takes the defaults, no text and id 0, and so stands for a separator.
    static const std::vector<MenuPopupTemplate> menu{
        {"&Options",
         {{"&Reset", ids::ID_RESET},
          {"Self &Test", ids::ID_SELF_TEST},
          {"Continuous &Update", ids::ID_TOGGLE_POLLING, true},
          {},
          {"&Exit", ids::ID_APP_EXIT}}},
        {"&Panels",
         {{"&Main Panel", ids::ID_MAIN_PANEL},
          {"&Config", ids::ID_CONFIG_PANEL},
          {"&Status ", ids::ID_STATUS_PANEL}}},
        {"&Help",
         {{"&Help Contents", ids::ID_HELP_CONTENTS}, {}, {"&About...", ids::ID_APP_ABOUT}}},
    };
    return menu;
}

} // namespace sfp
