#include "panels/ConfigObj.h"

#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "panels/ConfigDlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

CConfigObj::CConfigObj() : CPanel(LoadString(ids::IDS_CONFIG_PANEL)) {}

void CConfigObj::Show() {
    auto *dialog = new CConfigDlg(SfpApp().MainFrame()->ClientArea(), *this);
    Shown(dialog);
}
