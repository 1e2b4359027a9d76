// Menu resources as data: popups with their items and command ids.
#ifndef SFP_RES_MENUTEMPLATE_H
#define SFP_RES_MENUTEMPLATE_H

#include <vector>

namespace sfp {

struct MenuItemTemplate {
    const char *text = "";  // "&" marks the mnemonic; empty for a separator
    int commandId = 0;      // 0 for a separator
    bool checkable = false; // the item carries a check mark
};

struct MenuPopupTemplate {
    const char *text = "";
    std::vector<MenuItemTemplate> items;
};

// Menu 102, the main frame's menu bar.
const std::vector<MenuPopupTemplate> &MainFrameMenu();

} // namespace sfp

#endif
