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
#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

namespace sfp {

// Base: a fixture with a member `app` (std::unique_ptr<CSfpApp>).
template <typename Base> class ConfigPanelControls : public Base {
protected:
    // Looked up anew on each call, because the dialog goes away when another panel is shown. Null
    // when the panel is missing or its dialog is not open.
    CConfigDlg *Dialog() const {
        CPanel *panel = this->app->FindPanel(LoadString(ids::IDS_CONFIG_PANEL));
        return panel != nullptr ? qobject_cast<CConfigDlg *>(panel->m_pDlg.data()) : nullptr;
    }
    // The dialog must be open and hold this control as a T, since a reference cannot stand for a
    // missing one. The reference lasts only as long as the dialog.
    template <typename T> T &Control(int id) const {
        auto *control = qobject_cast<T *>(dialog_builder::Control(Dialog(), id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return *control;
    }
    QLineEdit &Edit() const { return Control<QLineEdit>(ids::IDC_TIMEOUT_EDIT); }
    QComboBox &Combo() const { return Control<QComboBox>(ids::IDC_FUNCTION_COMBO); }
    QScrollBar &Arrows() const { return Control<QScrollBar>(ids::IDC_TIMEOUT_ARROWS); }
    // Where the style puts one arrow (QStyle::SC_ScrollBarSubLine or AddLine) of the arrows.
    QRect ArrowRect(QStyle::SubControl arrow) const {
        QStyleOptionSlider option;
        // Copies the general widget state only; the range, position and steps of the bar are
        // filled in below, so that the style lays it out as it is drawn. The rectangle is in the
        // bar's own coordinates, which QTest's mouse functions expect.
        option.initFrom(&Arrows());
        option.orientation = Qt::Vertical;
        option.minimum = Arrows().minimum();
        option.maximum = Arrows().maximum();
        option.sliderPosition = Arrows().sliderPosition();
        option.sliderValue = Arrows().value();
        option.singleStep = Arrows().singleStep();
        option.pageStep = Arrows().pageStep();
        option.subControls = QStyle::SC_All;
        return Arrows().style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &Arrows());
    }
};

} // namespace sfp

#endif
