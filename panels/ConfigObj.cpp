/*
 * Titles the panel from the string table; Show makes a new dialog in the frame's client area and
 * passes it to Shown.
 */
#include "panels/ConfigObj.h"

#include "app/MainFrame.h"
#include "panels/ConfigDlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace sfp {

CConfigObj::CConfigObj(const CPanelContext &context)
    : CPanel(LoadString(ids::IDS_CONFIG_PANEL), context) {}

void CConfigObj::Show() {
    auto *dialog = new CConfigDlg(Context().frame.ClientArea(), *this);
    Shown(dialog);
}

} // namespace sfp
