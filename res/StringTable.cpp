/*
 * Maps string ids to fixed texts through a constant table that is searched from the front on each
 * lookup. Some entries are more than labels: one is a printf format whose argument types callers
 * must match, and the wiring function names are reached by adding a function number to a base id.
 */
#include "res/StringTable.h"

#include "res/ResourceIds.h"

#include <array>
#include <utility>

namespace sfp {

namespace {

struct StringEntry {
    int id;
    const char *text;
};

// Entries may stand in any order, but an id entered twice yields only its first text. The function
// names must keep consecutive ids: function 2 is looked up as 61206 + 2 = 61208 and gives "128
// Channel Two Wire".
constexpr std::array kStrings{
    StringEntry{ids::IDS_SELF_TEST_PASSED, "Self Test Passed."},
    StringEntry{ids::IDS_STATUS_PANEL, "Status Panel"},
    StringEntry{ids::IDS_MAIN_PANEL, "Main Panel"},
    StringEntry{ids::IDS_TIME_OUT, "Time Out !"},
    StringEntry{ids::IDS_INSTR_REPORTS_ERROR, "Instrument reports error: %ld %s"},
    StringEntry{ids::IDS_API_FAILURE, "API failure."},
    StringEntry{ids::IDS_IDN_PREFIX, "KORVANE-TELLMAR,SWITCHBOX"},
    StringEntry{ids::IDS_CARD_PREFIX, "KORVANE-TELLMAR,Q7315"},
    StringEntry{ids::IDS_UNKNOWN_FUNCTION, "The instrument reported an unknown wiring function."},
    StringEntry{ids::IDS_WINDOW_TITLE, "Veltran Q7315S SFP (SWITCHBOX Version)"},
    StringEntry{ids::IDS_NO_DRIVER,
                "Could not find the instrument driver dll.  Creating non live panel."},
    StringEntry{ids::IDS_NO_VISA, "Could not find VISA32.DLL.  Creating non live panel."},
    StringEntry{ids::IDS_NO_DEFAULT_RM, "Open of default RM failed.  Creating non live panel."},
    StringEntry{ids::IDS_NO_INSTRUMENT, "Did not find instrument.  Creating non live panel."},
    StringEntry{ids::IDS_INIT_FAILED, "Instrument  _init failed!  Creating non live panel."},
    StringEntry{ids::IDS_APP_TITLE, "Veltran Q7351S SFP"},
    StringEntry{ids::IDS_CONFIG_PANEL, "Config Panel"},
    StringEntry{ids::IDS_FUNCTION_NONE, "No Function set"},
    StringEntry{ids::IDS_FUNCTION_NONE + 1, "256 Channel One Wire"},
    StringEntry{ids::IDS_FUNCTION_NONE + 2, "128 Channel Two Wire"},
    StringEntry{ids::IDS_FUNCTION_NONE + 3, "64 Channel Three Wire"},
    StringEntry{ids::IDS_FUNCTION_NONE + 4, "64 Channel Four Wire"},
    StringEntry{ids::IDS_FUNCTION_UNKNOWN, "????"},
    StringEntry{ids::IDS_STATUS_BYTE_UNREAD, "*"},
    StringEntry{ids::IDS_REVISION_UNKNOWN, "???"},
    StringEntry{ids::IDS_DRIVER_NOT_USED,
                "It appears that the Downloaded driver is not being used!"},
};

} // namespace

// Each byte becomes one character, so the table's texts must stay within Latin-1.
QString LoadString(int id) {
    for (const auto &entry : kStrings)
        if (entry.id == id)
            return QString::fromLatin1(entry.text);
    return {};
}

} // namespace sfp
