// The driver-backed instrument over a stand-in driver with scripted statuses:
// how every operation treats the driver's status, warnings, and texts the driver does not
// terminate.
#include "instr/DriverApi.h"
#include "instr/InstrException.h"
#include "instr/LiveInstrObj.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrCoreFixture.h"
#include "visa/SharedLibrary.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace sfp {

namespace {

using SetStatusFn = void (*)(const char *, ViStatus);
using SetUnterminatedFn = void (*)(int);
using CallsFn = int (*)(const char *);
using ResetFn = void (*)();

// VISA completion codes above zero are warnings and those below zero are errors, so this value and
// the next one lie on either side of the sign test the operations make.
constexpr ViStatus kWarning = VI_WARN_UNKNOWN_STATUS;
constexpr ViStatus kError = VI_ERROR_IO;
// One place of the buffer stays reserved for the terminating zero, so this is the longest text a
// caller can get even when the driver fills the buffer completely.
constexpr std::size_t kLongestText = KVQ7315S_TEXT_LEN - 1;

class FakeDriverTest : public InstrCoreFixture {
protected:
    void SetUp() override {
        InstrCoreFixture::SetUp();
        // Must follow the base SetUp, which unsets SFP_DRIVER_LIBRARY, and precede Load, which is
        // given that variable's name.
        UseDriver(SFP_FAKE_DRIVER_COMPLETE);
        auto library = std::make_unique<CSharedLibrary>();
        ASSERT_TRUE(library->Load("libkvq7315s_32.so", "SFP_DRIVER_LIBRARY"))
            << library->ErrorText();
        ASSERT_TRUE(library->Resolve("fakedriver_set_status", setStatus));
        ASSERT_TRUE(library->Resolve("fakedriver_set_unterminated", setUnterminated));
        ASSERT_TRUE(library->Resolve("fakedriver_calls", calls));
        ResetFn reset = nullptr;
        ASSERT_TRUE(library->Resolve("fakedriver_reset", reset));
        // Clears the script and counters before the test begins, because tests compare exact
        // counts such as 0 and then 1 for "close".
        reset();
        const std::optional<CDriverApi> api = CDriverApi::Lookup(*library);
        ASSERT_TRUE(api.has_value());
        // Moving the pointer leaves the library object where it is, so the functions already
        // looked up stay usable. The connection has to own it before the next statement
        // dereferences m_driverLibrary. TearDown then destroys the instrument before it
        // disconnects the connection.
        connection.m_driverLibrary = std::move(library);
        instrument =
            std::make_unique<CLiveInstrObj>(1, *connection.m_driverLibrary, *api, connection, op);
        connection.m_cardNumber = 1;
    }

    CInstrObj &Instr() { return *instrument; }

    // These point into the loaded library and may be called only while it stays loaded; destroying
    // the instrument alone does not end that, since the connection holds the library.
    SetStatusFn setStatus = nullptr;
    SetUnterminatedFn setUnterminated = nullptr;
    CallsFn calls = nullptr;
};

struct OperationCase {
    const char *name;
    const char *entry; // the driver entry point it calls
    std::function<void(CInstrObj &)> call;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OperationCase.
void PrintTo(const OperationCase &c, std::ostream *os) {
    *os << c.name;
}

// Operations that record a warning as well as an error. ReadStatusByte, DeviceClear, CloseDriver
// and ErrorQuery follow other rules and have their own tests below, so adding them here would
// fail.
const std::vector<OperationCase> kRecordingOperations = {
    {"SelfTest", "self_test",
     [](CInstrObj &i) {
         std::string t;
         i.SelfTest(t);
     }},
    {"QueryOpc", "opc_Q", [](CInstrObj &i) { i.QueryOpc(); }},
    {"SetTimeOut", "timeOut", [](CInstrObj &i) { i.SetTimeOut(3000); }},
    {"RevisionQuery", "revision_query",
     [](CInstrObj &i) {
         std::string d, f;
         i.RevisionQuery(d, f);
     }},
    {"RouteClose", "routClos", [](CInstrObj &i) { i.RouteClose(10001); }},
    {"RouteOpen", "routOpen", [](CInstrObj &i) { i.RouteOpen(10001); }},
    {"RouteOpenList", "routOpenList", [](CInstrObj &i) { i.RouteOpenList("1(0000:0994)"); }},
    {"QueryClosedList", "routClosList_Q",
     [](CInstrObj &i) {
         std::string c;
         i.QueryClosedList(c);
     }},
    {"QueryCardType", "systCtyp_Q",
     [](CInstrObj &i) {
         std::string t;
         i.QueryCardType(1, t);
     }},
    {"SetFunction", "routFunc", [](CInstrObj &i) { i.SetFunction(2); }},
    {"QueryFunction", "routFunc_Q", [](CInstrObj &i) { i.QueryFunction(); }},
};

class StatusRuleTest : public FakeDriverTest,
                       public ::testing::WithParamInterface<OperationCase> {};

// The count of 1 also shows that a failed call is not repeated.
TEST_P(StatusRuleTest, NegativeStatusIsRecordedAndThrown) {
    setStatus(GetParam().entry, kError);
    EXPECT_THROW(GetParam().call(Instr()), CInstrException);
    EXPECT_EQ(Instr().LastStatus(), kError);
    EXPECT_EQ(calls(GetParam().entry), 1);
}

TEST_P(StatusRuleTest, WarningIsRecordedAndPasses) {
    setStatus(GetParam().entry, kWarning);
    EXPECT_NO_THROW(GetParam().call(Instr()));
    EXPECT_EQ(Instr().LastStatus(), kWarning);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, StatusRuleTest, ::testing::ValuesIn(kRecordingOperations),
                         [](const auto &info) { return std::string(info.param.name); });

// Unlike the operations in the table, a warning here leaves no trace in LastStatus, while the byte
// read is still returned. An error is both recorded and thrown.
TEST_F(FakeDriverTest, ReadStatusByteAfterWarningLeavesLastStatusZero) {
    setStatus("readStatusByte_Q", kWarning);
    EXPECT_EQ(Instr().ReadStatusByte(), 0x44);
    EXPECT_EQ(Instr().LastStatus(), 0);
    setStatus("readStatusByte_Q", kError);
    EXPECT_THROW(Instr().ReadStatusByte(), CInstrException);
    EXPECT_EQ(Instr().LastStatus(), kError);
}

TEST_F(FakeDriverTest, DeviceClearCloseDriverAndErrorQueryNeverThrow) {
    // Leaves kError as the last status, so that a clear or close that set it back to zero would
    // show.
    setStatus("routClos", kError);
    EXPECT_THROW(Instr().RouteClose(10001), CInstrException);
    setStatus("dcl", kError);
    setStatus("close", kError);
    // Differs from kError, so the later check can tell the query's own status from the one
    // RouteClose left.
    setStatus("error_query", VI_ERROR_CONN_LOST);
    EXPECT_NO_THROW(Instr().DeviceClear());
    EXPECT_NO_THROW(Instr().CloseDriver());
    EXPECT_EQ(Instr().LastStatus(), kError) << "clear and close do not record";
    int code = 5;
    std::string message;
    EXPECT_NO_THROW(Instr().ErrorQuery(code, message));
    EXPECT_EQ(Instr().LastStatus(), VI_ERROR_CONN_LOST) << "the query records";
    EXPECT_TRUE(op.messages.empty()) << "only a time-out is shown";
}

// The counter can still be read after the reset because the connection, not the instrument, owns
// the library. The reset in TearDown then finds a null pointer and does nothing.
TEST_F(FakeDriverTest, DestructionClosesTheSession) {
    EXPECT_EQ(calls("close"), 0);
    instrument.reset();
    EXPECT_EQ(calls("close"), 1);
}

// Every text the driver writes is read within its buffer, even without a zero.
TEST_F(FakeDriverTest, UnterminatedTextsAreBounded) {
    setUnterminated(1);
    std::string text;
    Instr().QueryCardType(1, text);
    EXPECT_EQ(text, std::string(kLongestText, 'C'));
    std::string driverRev;
    std::string firmwareRev;
    Instr().RevisionQuery(driverRev, firmwareRev);
    EXPECT_EQ(driverRev, std::string(kLongestText, 'D'));
    EXPECT_EQ(firmwareRev, std::string(kLongestText, 'F'));
    Instr().SelfTest(text);
    // The result code and separator are put in front of the driver's text and do not count against
    // its limit.
    EXPECT_EQ(text, "0, " + std::string(kLongestText, 'S'));
    int code = 0;
    Instr().ErrorQuery(code, text);
    EXPECT_EQ(text, std::string(kLongestText, 'M'));
    // Three answers of 255 characters, 128 flags each, where 128, 128 and 5 flags belong:
    // cut at a full list, and the bus relays' answer is a bad one.
    EXPECT_THROW(Instr().QueryClosedList(text), CInstrException);
    EXPECT_EQ(Instr().LastStatus(), KVQ7315S_ERROR_BAD_ANSWER);
    // The text is filled although the call threw. An answer of 255 characters is 128 flags with
    // 127 separators, so three answers offer 384 flags where 128 + 128 + 5 = 261 fit; the length
    // shows the surplus was dropped.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(CLOSED_LIST_LENGTH));
}

// ---- Opening the session through the stand-in ----

class FakeDriverConnectionTest : public InstrCoreFixture {
protected:
    // The stand-in loaded ahead of connection, so its script is set before init runs.
    void SetUp() override {
        InstrCoreFixture::SetUp();
        UseDriver(SFP_FAKE_DRIVER_COMPLETE);
        // A handle of the test's own, resolved before Connect loads the same path, so that script
        // and counters are shared with the driver the connection uses.
        ASSERT_TRUE(driver.Load("libkvq7315s_32.so", "SFP_DRIVER_LIBRARY"));
        ResetFn reset = nullptr;
        ASSERT_TRUE(driver.Resolve("fakedriver_reset", reset));
        reset();
        ASSERT_TRUE(driver.Resolve("fakedriver_set_status", setStatus));
        ASSERT_TRUE(driver.Resolve("fakedriver_calls", calls));
    }
    void TearDown() override {
        // The base goes first, as destroying the instrument calls the driver's close; only then
        // may this handle be released.
        InstrCoreFixture::TearDown();
        driver.Unload();
    }

    CSharedLibrary driver;
    SetStatusFn setStatus = nullptr;
    CallsFn calls = nullptr;
};

TEST_F(FakeDriverConnectionTest, OpenSessionGetsTimeOutAndErrorDetection) {
    Connect(QStringLiteral("default.json"), "GPIB-VXI0::72::INSTR");
    ASSERT_TRUE(instrument->m_live);
    EXPECT_EQ(calls("init"), 1);
    EXPECT_EQ(calls("timeOut"), 1);
    EXPECT_EQ(calls("errorQueryDetect"), 1);
    EXPECT_EQ(instrument->GetTimeOut(), 2000);
    // Only destroying the instrument closes the session, so the count is read after this.
    instrument.reset();
    EXPECT_EQ(calls("close"), 1);
}

// A warning from init counts as failure; the session it may have opened is closed.
TEST_F(FakeDriverConnectionTest, InitWarningMakesTheNonLiveInstrument) {
    setStatus("init", kWarning);
    Connect(QStringLiteral("default.json"), "GPIB-VXI0::72::INSTR");
    EXPECT_FALSE(instrument->m_live);
    EXPECT_EQ(op.messages, QStringList{LoadString(ids::IDS_INIT_FAILED)});
    EXPECT_EQ(connection.m_addressText, QStringLiteral("GPIB-VXI0::72"));
    // The instrument still exists here, so this close comes from the connection attempt and not
    // from its destructor.
    EXPECT_EQ(calls("close"), 1);
    // The time-out is set only after init has succeeded without a warning.
    EXPECT_EQ(calls("timeOut"), 0);
}

} // namespace

} // namespace sfp
