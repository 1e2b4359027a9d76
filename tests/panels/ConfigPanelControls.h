// The configuration panel's dialog and controls, for fixtures that show it.
#ifndef SFP_TESTS_PANELS_CONFIGPANELCONTROLS_H
#define SFP_TESTS_PANELS_CONFIGPANELCONTROLS_H

#include "app/Panel.h"
#include "app/SfpApp.h"
#include "panels/ConfigDlg.h"
#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

// Base: a fixture with a member `app` (std::unique_ptr<CSfpApp>).
template <typename Base> class ConfigPanelControls : public Base {
protected:
    CConfigDlg *Dialog() const {
        CPanel *panel = this->app->FindPanel(LoadString(ids::IDS_CONFIG_PANEL));
        return panel != nullptr ? qobject_cast<CConfigDlg *>(panel->m_pDlg.data()) : nullptr;
    }
    template <typename T> T &Control(int id) const {
        auto *control = qobject_cast<T *>(CDialogBuilder::Control(Dialog(), id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return *control;
    }
    QLineEdit &Edit() const { return Control<QLineEdit>(ids::IDC_TIMEOUT_EDIT); }
    QComboBox &Combo() const { return Control<QComboBox>(ids::IDC_FUNCTION_COMBO); }
    QScrollBar &Arrows() const { return Control<QScrollBar>(ids::IDC_TIMEOUT_ARROWS); }
};

#endif
