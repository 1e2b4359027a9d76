// The panels' colour table and the two edge looks of their boxes.
#ifndef SFP_CONTROLS_PANELCOLOR_H
#define SFP_CONTROLS_PANELCOLOR_H

#include <QColor>

namespace sfp {

enum PanelColorIndex {
    PC_WHITE = 0,
    PC_BLACK = 1,
    PC_BTNSHADOW = 2,
    PC_BTNHIGHLIGHT = 3,
    PC_DARKGRAY = 4,
    PC_GRAY = 5,
    PC_LIGHTGRAY = 6,
    PC_BTNFACE = 7,
    PC_TEAL = 8,
};

// The colour of index; the button colours follow the desktop's scheme at each call.
QColor GetPanelColor(int index);

} // namespace sfp

#endif
