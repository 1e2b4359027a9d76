// Resource ids: strings, menu commands, dialog templates, controls, bitmaps.
#ifndef SFP_RES_RESOURCEIDS_H
#define SFP_RES_RESOURCEIDS_H

namespace sfp {

namespace ids {

// Icon, bitmaps, menu, dialog templates.
constexpr int IDR_MAINFRAME_ICON = 2;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDR_MAINFRAME = 102;
constexpr int IDD_PAN1 = 103;
constexpr int IDB_LOGO = 104;
constexpr int IDB_PNP_LOGO = 105;
constexpr int IDD_STATUS = 106;
constexpr int IDD_SELECT_INSTR = 107;
constexpr int IDD_CONFIG = 114;

// Strings.
constexpr int IDS_SELF_TEST_PASSED = 3;
constexpr int IDS_STATUS_PANEL = 6;
constexpr int IDS_MAIN_PANEL = 7;
constexpr int IDS_TIME_OUT = 8;
constexpr int IDS_INSTR_REPORTS_ERROR = 9;
constexpr int IDS_API_FAILURE = 10;
constexpr int IDS_IDN_PREFIX = 12;
constexpr int IDS_CARD_PREFIX = 18;
constexpr int IDS_UNKNOWN_FUNCTION = 19;
constexpr int IDS_WINDOW_TITLE = 109;
constexpr int IDS_NO_DRIVER = 1064;
constexpr int IDS_NO_VISA = 1065;
constexpr int IDS_NO_DEFAULT_RM = 1066;
constexpr int IDS_NO_INSTRUMENT = 1067;
constexpr int IDS_INIT_FAILED = 1069;
constexpr int IDS_APP_TITLE = 57344; // the framework's application title
constexpr int IDS_CONFIG_PANEL = 61204;
constexpr int IDS_FUNCTION_NONE = 61206;      // 61206..61210: names of functions 0..4
constexpr int IDS_FUNCTION_UNKNOWN = 61211;   // function field after a failed query
constexpr int IDS_STATUS_BYTE_UNREAD = 61212; // status byte button before the first read
constexpr int IDS_REVISION_UNKNOWN = 61213;   // revision lines after a failed query
constexpr int IDS_DRIVER_NOT_USED = 61214;    // firmware without the downloaded driver

// Menu commands.
constexpr int ID_SELF_TEST = 32771;
constexpr int ID_READ_RELAY_STATES = 32772;
constexpr int ID_TOGGLE_POLLING = 32773;
constexpr int ID_RESET = 32774;
constexpr int ID_HELP_CONTENTS = 32775;
constexpr int ID_APP_ABOUT = 32776;
constexpr int ID_MAIN_PANEL = 32777;
constexpr int ID_STATUS_PANEL = 32778;
constexpr int ID_APP_EXIT = 32779;
constexpr int ID_CONFIG_PANEL = 32783;

// Controls shared by several templates.
constexpr int IDC_STATIC = -1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Main panel (template 103).
constexpr int IDC_TITLE_BAND = 1000;
constexpr int IDC_LOGO2 = 1001;
constexpr int IDC_LOGO1 = 1002;
constexpr int IDC_ACTIVE_LAMP = 1004;
constexpr int IDC_CARD_BAND = 1006;
constexpr int IDC_SLOT_LABEL = 1007;
constexpr int IDC_SLOT = 1010;
constexpr int IDC_INSTRUMENT = 1011;
constexpr int IDC_BODY = 1012;
constexpr int IDC_CHANNEL_SCROLL = 1049;
constexpr int IDC_DIAGRAM = 1054;
constexpr int IDC_FUNCTION_NAME = 1098;

// Status panel (template 106).
constexpr int IDC_READ_ERROR_QUEUE = 1015;
constexpr int IDC_ERROR_NUMBER = 1016;
constexpr int IDC_ERROR_MESSAGE = 1017;
constexpr int IDC_STATUS_TITLE = 1018;
constexpr int IDC_STATUS_BYTE = 1022;
constexpr int IDC_OPC = 1023;
constexpr int IDC_STATUS_FRAME = 1024;
constexpr int IDC_ERROR_FRAME = 1026;
constexpr int IDC_FIRMWARE_REV = 1100;
constexpr int IDC_DRIVER_WARNING = 1101;
constexpr int IDC_DRIVER_REV = 1102;

// Select Instrument dialog (template 107).
constexpr int IDC_INSTR_LIST = 1042;

// Configuration panel (template 114).
constexpr int IDC_FUNCTION_COMBO = 1067;
constexpr int IDC_CONFIG_TITLE = 1074;
constexpr int IDC_CONFIG_FRAME = 1084;
constexpr int IDC_TIMEOUT_EDIT = 1096;
constexpr int IDC_TIMEOUT_ARROWS = 1097;

} // namespace ids

} // namespace sfp

#endif
