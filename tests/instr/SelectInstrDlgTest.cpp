// The Select Instrument dialog on its own.
#include "instr/SelectInstrDlg.h"

#include "res/DialogBuilder.h"
#include "res/ResourceIds.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sfp {

namespace {

// Opens the instrument dialog over a short list of VISA addresses, and once over 99 card names,
// and works it through its combo box, OK, Cancel and the Escape key. The tests never run a modal
// loop: clicks and keys close the dialog, and result() and ChosenText() are read afterwards. Each
// test builds its own dialogs, so no selection carries over. The rule they pin is that a text
// counts as chosen only once OK has been pressed.
const std::vector<std::string> kTexts = {"GPIB0::9::INSTR", "GPIB-VXI0::72::INSTR",
                                         "VXI0::5::INSTR"};

// Null when the control is of another class, as qobject_cast then gives null.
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
    // The first entry is selected in the list, yet nothing is chosen before OK.
    EXPECT_EQ(dialog.ChosenText(), "");
}

TEST(SelectInstrDlgTest, OkStoresTheSelectedText) {
    CSelectInstrDlg dialog(nullptr, kTexts);
    // An entry other than the preselected one, so that the stored text must come from the
    // selection.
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

    // A second dialog, as the first already holds its result.
    CSelectInstrDlg escaped(nullptr, kTexts);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    EXPECT_EQ(escaped.ChosenText(), "");
}

} // namespace

// The drop-down of 99 card entries is a list of a few rows with a scroll bar that
// drops below the box, about as high as the template's 60-unit list height.
TEST(SelectInstrDlgTest, LongListDropsDownAFewRowsWithAScrollBar) {
    std::vector<std::string> cards;
    for (int card = 1; card <= 99; ++card)
        cards.push_back("Card " + std::to_string(card) + "  ");
    CSelectInstrDlg dialog(nullptr, cards);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox &list = *dialog.List();
    list.showPopup();
    // The top-level window around the view; its height includes the frame, which the limit below
    // has to cover too.
    QWidget *popup = list.view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));

    const QSize base = dialog_builder::BaseUnits(dialog.font());
    // Dialog units scale with the font, so the limit is worked out from the dialog's own font;
    // only the height of the rectangle is used.
    const int templateListHeight = dialog_builder::ToPixels({24, 24, 140, 60}, base).height();
    const int rowHeight = list.view()->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // Integer division counts whole rows: a viewport of 100 pixels with rows of 18 gives 5.
    const int rowsShown = list.view()->viewport()->height() / rowHeight;
    EXPECT_GE(rowsShown, 3);
    EXPECT_LE(popup->height(), templateListHeight) << "rows shown: " << rowsShown;
    EXPECT_TRUE(list.view()->verticalScrollBar()->isVisible());
    // Box and popup are separate windows, so both edges are compared in screen coordinates, with
    // one pixel of overlap allowed.
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(),
              list.mapToGlobal(QPoint(0, list.height())).y() - 1)
        << "the list drops down below the box";
    list.hidePopup();
}

} // namespace sfp
