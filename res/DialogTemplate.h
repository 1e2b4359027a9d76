// Dialog templates as data: each control with its id, kind, rectangle in
// dialog units and text, as the dialog builder turns them into widgets.
#ifndef SFP_RES_DIALOGTEMPLATE_H
#define SFP_RES_DIALOGTEMPLATE_H

#include <vector>

namespace sfp {

enum class ControlKind {
    BlackFrame,      // placeholder static with a black frame, taken over by a drawn control
    LeftText,        // static text, left aligned
    CenteredText,    // static text, centred
    Icon,            // static icon (the program's icon)
    PushButton,      // push button
    DefPushButton,   // default push button
    OwnerDrawButton, // push button whose face the program draws
    HScrollBar,      // horizontal scroll bar
    VScrollBar,      // vertical scroll bar
    Edit,            // single-line edit
    DropDownCombo,   // combo box with an edit field and a drop-down list
    DropDownList,    // combo box with a drop-down list only
};

// A rectangle in dialog units.
struct DuRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::BlackFrame;
    DuRect rect;
    const char *text = "";
    bool tabStop = false;
};

struct DialogTemplate {
    int id = 0;
    DuRect rect;
    const char *caption = ""; // empty for the caption-less panel templates
    const char *fontFace = "";
    int pointSize = 8;
    bool child = false; // panel templates: child windows without caption or border
    std::vector<ControlTemplate> controls;
    int comboId = 0; // combo box filled from comboItems at initialisation
    std::vector<const char *> comboItems;
};

// The template with the given id, or null.
const DialogTemplate *FindDialogTemplate(int id);

} // namespace sfp

#endif
