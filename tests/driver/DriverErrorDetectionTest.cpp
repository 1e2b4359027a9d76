// Error detection: the serial poll after each operation, per session.
#include "tests/driver/DriverSimFixture.h"

#include <array>
#include <string>
#include <utility>

namespace {

// Covers the serial poll that a session makes after an operation once errorQueryDetect has turned
// detection on. If the poll shows a queued error, the call returns KVQ7315S_INSTR_ERROR_DETECTED
// but leaves the entry in the queue for error_query to fetch. Until the queue is drained, later
// valid calls report it too.
TEST_F(DriverSimTest, ErrorDetectionOffLeavesTheErrorQueued) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    ViInt16 statusByte = 0;
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &statusByte), VI_SUCCESS);
    EXPECT_EQ(statusByte & 0x04, 0x04);
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, -222);
}

TEST_F(DriverSimTest, ErrorDetectionOnReportsEachFailedOperation) {
    AddFault({{"match", "ROUT:OPEN"},
              {"action", "error"},
              {"code", -310},
              {"message", "System error"},
              {"times", 1}});
    Open();
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), KVQ7315S_INSTR_ERROR_DETECTED);
    // The error from the call before is still queued and would be enough for this status. The
    // drained queue shows that this call failed as well: two entries, oldest first, -222 for the
    // missing channel and -310 from the fault.
    EXPECT_STATUS(Api().routOpen(m_vi, 10005), KVQ7315S_INSTR_ERROR_DETECTED);
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], std::make_pair(-222, std::string("Data out of range")));
    EXPECT_EQ(errors[1], std::make_pair(-310, std::string("System error")));
    EXPECT_STATUS(Api().routClos(m_vi, 10006), VI_SUCCESS) << "the queue is empty again";
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_FALSE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS) << "detection is off again";
}

TEST_F(DriverSimTest, ErrorDetectedStillWritesTheResults) {
    for (const char *match : {"ROUT:CLOS?", "ROUT:FUNC?", "SYST:CTYP?", "*IDN?"})
        AddFault({{"match", match}, {"action", "error"}, {"code", -310}, {"message", "Sys"}});
    // Opened without the identity query, so init does not send the *IDN? that has a fault on it;
    // revision_query is the first to meet it.
    Open(VI_FALSE);
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    std::array<ViChar, kClosedListBuffer> closed{};
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0000:0003)", closed.data()),
                  KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_STREQ(closed.data(), "0,0,0,0");
    ViInt16 function = 0;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 2, &function), KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_EQ(function, 2);
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    EXPECT_STATUS(Api().systCtyp_Q(m_vi, 1, text.data()), KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_STREQ(text.data(), kCardType);
    std::array<ViChar, KVQ7315S_TEXT_LEN> firmware{};
    EXPECT_STATUS(Api().revision_query(m_vi, text.data(), firmware.data()),
                  KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_STREQ(firmware.data(), "A.10.00");
    ViInt32 code = 0;
    // error_query makes no serial poll, so errors still in the queue cannot change its status.
    EXPECT_STATUS(Api().error_query(m_vi, &code, text.data()), VI_SUCCESS)
        << "reading the queue is not itself an error";
    EXPECT_EQ(code, -310);
}

} // namespace
