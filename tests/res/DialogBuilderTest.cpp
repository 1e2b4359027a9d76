/*
 * Checks the code that turns Windows-style dialog templates into Qt widgets, from the bottom up:
 * integer rounding, the base units taken from a font, rectangle conversion, and then whole panels
 * built on a bare QWidget. Each later step rests on the earlier ones, so a rounding change shows
 * up in the panel sizes too. Built controls are looked up again by their template id. The last two
 * tests read the string table and the main menu directly, with no widget involved.
 */
#include "res/DialogBuilder.h"

#include "res/DialogTemplate.h"
#include "res/MenuTemplate.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace sfp {

namespace {

// Plain integer division would truncate 412.5 to 412, so the halves are the cases that matter. The
// negative case mirrors the positive one, and a zero divisor answers -1 instead of dividing.
TEST(DialogBuilder, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(dialog_builder::MulDiv(275, 6, 4), 413); // 412.5
    EXPECT_EQ(dialog_builder::MulDiv(-275, 6, 4), -413);
    EXPECT_EQ(dialog_builder::MulDiv(7, 6, 4), 11); // 10.5
    EXPECT_EQ(dialog_builder::MulDiv(5, 6, 4), 8);  // 7.5
    EXPECT_EQ(dialog_builder::MulDiv(3, 12, 8), 5); // 4.5
    EXPECT_EQ(dialog_builder::MulDiv(1, 1, 0), -1);
}

TEST(DialogBuilder, PanelFontHasBaseUnitsSixByTwelve) {
    const QFont font = dialog_builder::TemplateFont(*FindDialogTemplate(ids::IDD_PAN1));
    EXPECT_EQ(dialog_builder::BaseUnits(font), QSize(6, 12));
}

// The size follows from a 275 by 220 template and 6 by 12 base units: 275 * 6 / 4 = 412.5, rounded
// to 413, and 220 * 12 / 8 = 330.
TEST(DialogBuilder, PanelTemplateIs413By330Pixels) {
    for (const int id : {ids::IDD_PAN1, ids::IDD_CONFIG, ids::IDD_STATUS}) {
        QWidget dialog;
        dialog_builder::Build(&dialog, *FindDialogTemplate(id));
        EXPECT_EQ(dialog.size(), QSize(413, 330)) << id;
    }
}

TEST(DialogBuilder, ConvertsRectanglesCornerByCorner) {
    const QSize base(6, 12);
    // 1010 of the main panel: 131, 32, 18, 13 -> left 196.5, right 223.5 (rounded each).
    EXPECT_EQ(dialog_builder::ToPixels({131, 32, 18, 13}, base), QRect(197, 48, 27, 20));
    // Vertically, the control above runs from 32 * 12 / 8 = 48 to 45 * 12 / 8 = 67.5, rounded to
    // 68, which gives the height of 20.
    EXPECT_EQ(dialog_builder::ToPixels({0, 0, 275, 220}, base), QRect(0, 0, 413, 330));
}

TEST(DialogBuilder, BuildsEveryControlFindableById) {
    QWidget dialog;
    const DialogTemplate &t = *FindDialogTemplate(ids::IDD_STATUS);
    dialog_builder::Build(&dialog, t);
    for (const ControlTemplate &control : t.controls) {
        if (control.id != ids::IDC_STATIC) {
            EXPECT_NE(dialog_builder::Control(&dialog, control.id), nullptr) << control.id;
        }
    }
    auto *label = qobject_cast<QLabel *>(dialog_builder::Control(&dialog, ids::IDC_FIRMWARE_REV));
    // qobject_cast gives null both for a missing control and for one of another class, so this one
    // check covers both before the pointer is used.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("****"));
}

TEST(DialogBuilder, FillsTheFunctionCombo) {
    QWidget dialog;
    dialog_builder::Build(&dialog, *FindDialogTemplate(ids::IDD_CONFIG));
    auto *combo =
        qobject_cast<QComboBox *>(dialog_builder::Control(&dialog, ids::IDC_FUNCTION_COMBO));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("NONE"));
    EXPECT_EQ(combo->itemText(4), QStringLiteral("64 Channel Four Wire"));
    EXPECT_TRUE(combo->isEditable());
}

TEST(DialogBuilder, LabelTextShowsDoubledAmpersandOnce) {
    // A doubled ampersand stands for one visible character, while a single one only marks the
    // shortcut letter and disappears.
    EXPECT_EQ(dialog_builder::LabelText("P&&P Driver"), QStringLiteral("P&P Driver"));
    EXPECT_EQ(dialog_builder::LabelText("&Reset"), QStringLiteral("Reset"));
    EXPECT_EQ(dialog_builder::LabelText("plain"), QStringLiteral("plain"));
}

TEST(StringTable, HoldsTheSystemsOwnTexts) {
    EXPECT_EQ(LoadString(ids::IDS_APP_TITLE), QStringLiteral("Veltran Q7351S SFP"));
    EXPECT_EQ(LoadString(ids::IDS_WINDOW_TITLE),
              QStringLiteral("Veltran Q7315S SFP (SWITCHBOX Version)"));
    EXPECT_EQ(LoadString(ids::IDS_INIT_FAILED),
              QStringLiteral("Instrument  _init failed!  Creating non live panel."));
    // The placeholders come back unexpanded; filling them in is left to the caller.
    EXPECT_EQ(LoadString(ids::IDS_INSTR_REPORTS_ERROR),
              QStringLiteral("Instrument reports error: %ld %s"));
    // The function names have consecutive ids, so a function number added to the first id finds
    // its name.
    EXPECT_EQ(LoadString(ids::IDS_FUNCTION_NONE + 2), QStringLiteral("128 Channel Two Wire"));
    // An unknown id gives an empty string, not a failure.
    EXPECT_TRUE(LoadString(12345).isEmpty());
}

TEST(MenuTemplate, HasThePopupsItemsAndCommandIds) {
    const auto &menu = MainFrameMenu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_STREQ(menu[1].items[2].text, "&Status "); // the trailing space stays
    EXPECT_EQ(menu[1].items[2].commandId, ids::ID_STATUS_PANEL);
    EXPECT_STREQ(menu[0].items[2].text, "Continuous &Update");
    EXPECT_EQ(menu[0].items[2].commandId, ids::ID_TOGGLE_POLLING);
    EXPECT_TRUE(menu[0].items[2].checkable);
    EXPECT_EQ(menu[0].items[3].commandId, 0); // separator before Exit
}

} // namespace

} // namespace sfp
