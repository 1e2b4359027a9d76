// The Select Instrument dialog on its own.
#include "instr/SelectInstrDlg.h"

#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sfp {

namespace {

const std::vector<std::string> kTexts = {"GPIB0::9::INSTR", "GPIB-VXI0::72::INSTR",
                                         "VXI0::5::INSTR"};

QPushButton *Button(const CSelectInstrDlg &dialog, int id) {
    return qobject_cast<QPushButton *>(dialog_builder::Control(&dialog, id));
}

TEST(SelectInstrDlgTest, OffersTheTextsInOrderWithTheFirstSelected) {
    CSelectInstrDlg dialog(nullptr, kTexts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Instrument"));
    ASSERT_NE(dialog.List(), nullptr);
    ASSERT_EQ(dialog.List()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.List()->itemText(i).toStdString(), kTexts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(dialog.List()->currentIndex(), 0);
    EXPECT_FALSE(dialog.List()->isEditable());
    ASSERT_NE(Button(dialog, ids::IDOK), nullptr);
    EXPECT_TRUE(Button(dialog, ids::IDOK)->isDefault());
    EXPECT_EQ(dialog.ChosenText(), "");
}

TEST(SelectInstrDlgTest, OkStoresTheSelectedText) {
    CSelectInstrDlg dialog(nullptr, kTexts);
    dialog.List()->setCurrentIndex(2);
    QTest::mouseClick(Button(dialog, ids::IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenText(), "VXI0::5::INSTR");
}

TEST(SelectInstrDlgTest, CancelAndEscapeChooseNothing) {
    CSelectInstrDlg cancelled(nullptr, kTexts);
    cancelled.List()->setCurrentIndex(1);
    QTest::mouseClick(Button(cancelled, ids::IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.ChosenText(), "");

    CSelectInstrDlg escaped(nullptr, kTexts);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    EXPECT_EQ(escaped.ChosenText(), "");
}

} // namespace

} // namespace sfp
