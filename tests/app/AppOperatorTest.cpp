// The program's operator: what the instrument layer tells the operator comes
// up as the program's warning box.
#include "instr/InstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace sfp {

namespace {

class AppOperatorTest : public AppFixture {
protected:
    void SetUp() override { ResetSimulator(); }
    // The bench, the environment variable and the simulator belong to the whole process, so they
    // are put back for the next test.
    void TearDown() override {
        AppFixture::TearDown();
        UseBench({});
        unsetenv("SFP_VISA_LIBRARY");
        ResetSimulator();
    }
};

TEST_F(AppOperatorTest, UnknownFunctionAnswerIsOneWarningBox) {
    UseBench(QStringLiteral("instr-function-answer-5.json"));
    MakeApp(QStringLiteral("/a GPIB-VXI0::72::INSTR")).ConnectInstrument();
    // Without a live connection the answer below would not come from the bench.
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_EQ(app->m_pInstr->QueryFunction(), 0);
    // Comparing the whole list also fails on a second box, not just on a wrong text.
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_UNKNOWN_FUNCTION)});
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(modal.boxes[0].caption, LoadString(ids::IDS_APP_TITLE));
}

} // namespace

} // namespace sfp
