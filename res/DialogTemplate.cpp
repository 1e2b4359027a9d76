/*
 * Describes the program's dialogs as plain data in dialog units, which dialog_builder::Build turns
 * into widgets. FindDialogTemplate is the way in: it builds the whole set once and hands out
 * pointers into it. The order of the controls matters, because Build creates and stacks them in
 * that order, so a frame listed later lies above what it overlaps. Ids link a template to the code
 * that looks its controls up, and IDC_STATIC is shared by several controls.
 */
#include "res/DialogTemplate.h"

#include "res/ResourceIds.h"

namespace sfp {

namespace {

using K = ControlKind;
using namespace ids;

constexpr const char *kPanelFont = "Arial";
// dialog_builder::TemplateFont replaces this face with Arial, so both constants lead to the same
// font family.
constexpr const char *kDialogFont = "MS Sans Serif";
// Shared by the main, status and configuration panels so that they come out equally large. With
// base units of 6 by 16 this is 413 by 440 pixels, 412.5 being rounded up.
constexpr DuRect kPanelRect{0, 0, 275, 220};

// Label texts pass through LabelText, so "&&" in the driver line shows as one "&". The icon comes
// first among the controls with IDC_STATIC, so looking up that id in this dialog returns the
// icon's label; moving another static control ahead of it would change that.
DialogTemplate AboutTemplate() {
    return {
        IDD_ABOUTBOX,
        {0, 0, 232, 92},
        "About kvq7315 Sfp",
        kDialogFont,
        8,
        false,
        {
            {IDC_STATIC, K::Icon, {4, 4, 20, 20}},
            {IDC_STATIC, K::CenteredText, {32, 4, 160, 8}, "kvq7315s soft front panel"},
            {IDC_STATIC, K::CenteredText, {32, 16, 160, 8}, "for the Q7315 relay switchbox"},
            {IDOK, K::DefPushButton, {196, 4, 32, 14}, "OK", true},
            {IDC_STATIC, K::CenteredText, {4, 36, 224, 8}, "VERSION: A.02.01"},
            {IDC_STATIC,
             K::CenteredText,
             {4, 52, 224, 8},
             "VXIplug&&play Driver revison required: A.02.00 or greater"},
            {IDC_STATIC,
             K::CenteredText,
             {4, 64, 224, 8},
             "Switchbox firmware revison required: A.10.00 or greater"},
            {IDC_STATIC, K::CenteredText, {4, 76, 224, 8}, "VISA version required: 1.0 or greater"},
        },
        0,
        {}};
}

// The empty caption makes Build leave the window title alone. The title band and the body frame
// meet almost edge to edge: the band ends at y 28 and the body starts at 29.
DialogTemplate MainPanelTemplate() {
    return {IDD_PAN1,
            kPanelRect,
            "",
            kPanelFont,
            8,
            true,
            {
                {IDC_TITLE_BAND, K::BlackFrame, {0, 1, 274, 27}},
                {IDC_DIAGRAM, K::OwnerDrawButton, {2, 63, 270, 144}, "Button0", true},
                {IDC_CHANNEL_SCROLL, K::HScrollBar, {2, 209, 270, 8}},
                {IDC_BODY, K::BlackFrame, {0, 29, 274, 191}},
                {IDC_CARD_BAND, K::BlackFrame, {3, 31, 267, 17}},
                {IDC_ACTIVE_LAMP, K::OwnerDrawButton, {244, 33, 19, 13}, "", true},
                {IDC_SLOT, K::BlackFrame, {131, 32, 18, 13}},
                {IDC_INSTRUMENT, K::BlackFrame, {15, 32, 73, 14}},
                {IDC_STATIC, K::LeftText, {215, 35, 22, 8}, "Active"},
                {IDC_SLOT_LABEL, K::LeftText, {108, 35, 15, 8}, "Slot:"},
                {IDC_LOGO1, K::BlackFrame, {6, 4, 56, 20}},
                {IDC_LOGO2, K::BlackFrame, {216, 3, 45, 23}},
                {IDC_FUNCTION_NAME, K::BlackFrame, {13, 50, 122, 11}},
            },
            0,
            {}};
}

// The error and status frames are listed before the controls lying inside them, so those controls
// stack above the frames and the buttons can be clicked. The three "****" texts have ids of their
// own, so they can be found and replaced; the captions beside them share IDC_STATIC.
DialogTemplate StatusPanelTemplate() {
    return {IDD_STATUS,
            kPanelRect,
            "",
            kPanelFont,
            8,
            true,
            {
                {IDC_ERROR_FRAME, K::BlackFrame, {3, 20, 267, 42}},
                {IDC_STATIC, K::CenteredText, {14, 39, 28, 8}, "Error"},
                {IDC_READ_ERROR_QUEUE, K::PushButton, {59, 24, 77, 12}, "Read Error Queue", true},
                {IDC_STATIC, K::LeftText, {161, 26, 28, 8}, "Number"},
                {IDC_ERROR_NUMBER, K::BlackFrame, {197, 24, 40, 12}},
                {IDC_STATIC, K::LeftText, {13, 49, 30, 8}, "Message"},
                {IDC_ERROR_MESSAGE, K::BlackFrame, {48, 42, 202, 15}},
                {IDC_STATUS_TITLE, K::BlackFrame, {3, 3, 266, 15}},
                {IDC_STATUS_FRAME, K::BlackFrame, {3, 65, 268, 150}},
                {IDC_STATIC, K::LeftText, {187, 170, 24, 8}, "Status Byte"},
                {IDC_OPC, K::PushButton, {47, 165, 33, 14}, "OPC?", true},
                {IDC_STATUS_BYTE, K::OwnerDrawButton, {131, 167, 50, 14}, "Button1", true},
                {IDC_FIRMWARE_REV, K::LeftText, {70, 82, 179, 8}, "****"},
                {IDC_DRIVER_WARNING, K::LeftText, {70, 94, 179, 8}, "****"},
                {IDC_DRIVER_REV, K::LeftText, {70, 106, 179, 8}, "****"},
                {IDC_STATIC, K::LeftText, {9, 82, 51, 8}, "Firmware:"},
                {IDC_STATIC, K::LeftText, {9, 106, 51, 8}, "P&&P Driver"},
            },
            0,
            {}};
}

// The combo box's height of 60 covers the box and its open list. On paper it reaches from y 24 to
// 84, across the buttons at 68, but Build shrinks the widget to the box, so they do not collide.
DialogTemplate SelectInstrumentTemplate() {
    return {IDD_SELECT_INSTR,
            {0, 0, 186, 92},
            "Select Instrument",
            kDialogFont,
            8,
            false,
            {
                {IDC_INSTR_LIST, K::DropDownList, {24, 24, 140, 60}, "", true},
                {IDOK, K::DefPushButton, {28, 68, 50, 14}, "OK", true},
                {IDCANCEL, K::PushButton, {100, 68, 50, 14}, "Cancel", true},
            },
            0,
            {}};
}

// The scroll bar spans x 90 to 100 and the edit field starts at 100, so the two touch and look
// like one spin control. The function combo's height of 101 includes its open list, which is why
// its rectangle runs down over the timeout controls at y 139.
DialogTemplate ConfigPanelTemplate() {
    DialogTemplate t{IDD_CONFIG,
                     kPanelRect,
                     "",
                     kPanelFont,
                     8,
                     true,
                     {
                         {IDC_CONFIG_TITLE, K::BlackFrame, {1, 1, 272, 20}},
                         {IDC_CONFIG_FRAME, K::BlackFrame, {1, 23, 272, 195}},
                         {IDC_STATIC, K::LeftText, {57, 142, 28, 8}, "TimeOut"},
                         {IDC_FUNCTION_COMBO, K::DropDownCombo, {80, 68, 101, 101}, "", true},
                         {IDC_TIMEOUT_ARROWS, K::VScrollBar, {90, 139, 10, 14}},
                         {IDC_STATIC, K::LeftText, {43, 71, 29, 8}, "Function"},
                         {IDC_TIMEOUT_EDIT, K::Edit, {100, 139, 40, 15}, "", true},
                     },
                     0,
                     {}};
    // Build fills the combo box whose id matches comboId. The order here sets the index of each
    // entry, from 0 for "NONE" to 4 for "64 Channel Four Wire", so inserting one in the middle
    // shifts those after it.
    t.comboId = IDC_FUNCTION_COMBO;
    t.comboItems = {"NONE", "256 Channel One Wire", "128 Channel Two Wire", "64 Channel Three Wire",
                    "64 Channel Four Wire"};
    return t;
}

} // namespace

// Returns null for an unknown id, so check the result before passing it on to Build, which takes a
// reference.
const DialogTemplate *FindDialogTemplate(int id) {
    // Built on the first call and never changed afterwards, so the returned pointers stay valid
    // until the program ends. Callers must not delete them.
    static const std::vector<DialogTemplate> templates{
        AboutTemplate(), MainPanelTemplate(), StatusPanelTemplate(), SelectInstrumentTemplate(),
        ConfigPanelTemplate()};
    for (const auto &t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace sfp
