/*
 * Tests a simulated VISA library through its calls, from opening managers and sessions to find
 * lists, attributes, messages, locks, name parsing and the call trace. A test picks a bench first,
 * if it wants its own, and then opens a manager, because the bench is read when a manager opens
 * while no other is open. Instruments live for as long as that reading stays in force, so relays,
 * card functions and queued errors are shared by sessions of different managers, while attributes
 * belong to one session. Messages go out with Write, answers come back with Read or Query, and the
 * returned status is checked along with the data.
 */
#include "simvisa/Bench.h"
#include "simvisa/FindExpression.h"
#include "simvisa/Trace.h"
#include "tests/simvisa/SimVisaFixture.h"

#include <array>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace simvisa {
namespace {

// Can be opened without choosing a bench, and is also part of CBench::BuiltIn(), which the object
// number tests rely on.
constexpr const char *kGpibVxi = "GPIB-VXI0::72::INSTR";
// Directory of the bench files, taken from a macro; tests append a slash and the file name.
const std::string kBenches = SFP_TEST_BENCHES;

class SimVisa : public SimVisaFixture {};

// ---- Objects ----

TEST_F(SimVisa, UnknownAndClosedObjectsAreInvalid) {
    const ViSession rm = OpenRm();
    const ViSession vi = Open(rm, kGpibVxi);
    EXPECT_EQ(m_visa.Close(vi), VI_SUCCESS);
    // A closed session leaves nothing behind: its number now fails just like 12345, which was not
    // handed out here.
    EXPECT_EQ(m_visa.Close(vi), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(Write(vi, "*IDN?"), VI_ERROR_INV_OBJECT);
    ViUInt16 value = 0;
    EXPECT_EQ(m_visa.GetAttribute(12345, VI_ATTR_INTF_TYPE, &value), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_visa.ReadSTB(12345, &value), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_visa.Clear(12345), VI_ERROR_INV_OBJECT);
    // VI_NULL gives a warning instead of the error that other unknown numbers get, so closing a
    // handle that was never filled is not a failure.
    EXPECT_EQ(m_visa.Close(VI_NULL), VI_WARN_NULL_OBJECT);
    ViSession other = VI_NULL;
    EXPECT_EQ(m_visa.Open(vi, kGpibVxi, VI_NO_LOCK, 0, &other), VI_ERROR_INV_OBJECT);
}

TEST_F(SimVisa, ClosingTheManagerClosesItsSessionsAndFindLists) {
    const ViSession rm = OpenRm();
    // Two managers hold sessions on the same resource. That tells closing the sessions of one
    // manager apart from closing everything open on the resource.
    const ViSession keeper = OpenRm();
    const ViSession vi = Open(rm, kGpibVxi);
    const ViSession kept = Open(keeper, kGpibVxi);
    ViFindList list = VI_NULL;
    std::array<char, VI_FIND_BUFLEN> name{};
    ASSERT_EQ(m_visa.FindRsrc(rm, "?*INSTR", &list, nullptr, name.data()), VI_SUCCESS);
    EXPECT_EQ(m_visa.Close(rm), VI_SUCCESS);
    EXPECT_EQ(m_visa.Close(vi), VI_ERROR_INV_OBJECT);
    // The find list belongs to the manager that made it and goes with it, even though its matches
    // were not read to the end.
    EXPECT_EQ(m_visa.FindNext(list, name.data()), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_visa.Close(rm), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(Query(kept, "*OPC?"), "1\n"); // the other manager's session lives on
}

// ---- Find lists ----

TEST_F(SimVisa, FindListsNameMatchingResourcesInBenchOrder) {
    UseBenchFile(kBenches + "/gpib-and-gpib-vxi.json");
    const ViSession rm = OpenRm();
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, VI_FIND_BUFLEN> name{};
    // FindRsrc itself hands out the first match and the total count. FindNext therefore succeeds
    // once for two matches, and the second call reports that none is left.
    ASSERT_EQ(m_visa.FindRsrc(rm, "?*INSTR", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(name.data(), "GPIB0::9::INSTR");
    EXPECT_EQ(m_visa.FindNext(list, name.data()), VI_SUCCESS);
    EXPECT_STREQ(name.data(), "GPIB-VXI0::72::INSTR");
    EXPECT_EQ(m_visa.FindNext(list, name.data()), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(m_visa.Close(list), VI_SUCCESS);

    // After GPIB the expression allows only digits up to the colons, so GPIB0::9::INSTR matches
    // and the hyphen in GPIB-VXI0 does not: one match of two.
    ASSERT_EQ(m_visa.FindRsrc(rm, "GPIB[0-9]*::?*", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    // An expression has to match from the start of the name. GPIB-VXI0 contains VXI but does not
    // begin with it, so nothing is found, and the count of 1 left by the search before is
    // overwritten with 0.
    EXPECT_EQ(m_visa.FindRsrc(rm, "VXI?*", &list, &count, name.data()), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(m_visa.FindRsrc(rm, "(GPIB", &list, &count, name.data()), VI_ERROR_INV_EXPR);
    EXPECT_EQ(m_visa.FindRsrc(rm, nullptr, &list, &count, name.data()), VI_ERROR_INV_EXPR);
    std::string tooLong = "?*"; // each alternative alone would match every name
    // Grows by three characters a step and stops at the first length above the limit, so the
    // length is the only thing wrong with the expression.
    while (tooLong.size() <= CFindExpression::kMaxLength)
        tooLong += "|?*";
    EXPECT_EQ(m_visa.FindRsrc(rm, tooLong.c_str(), &list, &count, name.data()), VI_ERROR_INV_EXPR);
    EXPECT_EQ(m_visa.FindRsrc(12345, "?*", &list, &count, name.data()), VI_ERROR_INV_OBJECT);
}

// ---- Opening ----

TEST_F(SimVisa, OpensByAnyFormOfTheName) {
    UseBenchFile(kBenches + "/gpib-and-gpib-vxi.json");
    const ViSession rm = OpenRm();
    // The forms differ in letter case, leave out the class or the board number, or spell out a
    // secondary address of 0.
    for (const char *name : {"GPIB0::9::INSTR", "gpib0::9::0::instr", "GPIB::9",
                             "GPIB-VXI0::72::0::INSTR", "gpib-vxi0::72"}) {
        const ViSession vi = Open(rm, name);
        std::array<char, VI_FIND_BUFLEN> rsrc{};
        // The attribute gives the full name as the bench spells it, not the text that was passed
        // to Open.
        EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_RSRC_NAME, rsrc.data()), VI_SUCCESS);
        EXPECT_TRUE(std::string(rsrc.data()) == "GPIB0::9::INSTR" ||
                    std::string(rsrc.data()) == "GPIB-VXI0::72::INSTR")
            << rsrc.data();
    }
    ViSession vi = VI_NULL;
    // A well-formed name that the bench lacks is not found, while text that cannot be parsed as a
    // name, or null, is an invalid name. Secondary address 0 was accepted above as the plain
    // resource, but 1 names a different one.
    EXPECT_EQ(m_visa.Open(rm, "GPIB0::10::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(m_visa.Open(rm, "GPIB0::9::1::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(m_visa.Open(rm, "nonsense", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_RSRC_NAME);
    EXPECT_EQ(m_visa.Open(rm, nullptr, VI_NO_LOCK, 0, &vi), VI_ERROR_INV_RSRC_NAME);
    // Open refuses the shared mode; a shared lock is taken with Lock once the session is open.
    EXPECT_EQ(m_visa.Open(rm, "GPIB0::9::INSTR", VI_SHARED_LOCK, 0, &vi), VI_ERROR_INV_ACC_MODE);
}

// ---- Attributes ----

struct SAttributeCase {
    std::string bench;
    std::string resource;
    ViAttr attribute;
    // Bytes the call has to write: 1 or 2, and anything else is decoded as 4.
    std::size_t size;
    // Wide enough for an unsigned 32-bit value as well as a negative 16-bit one, so one field
    // serves all sizes.
    long long value;
};

class SimVisaAttribute : public SimVisaFixture,
                         public testing::WithParamInterface<SAttributeCase> {};

// GetAttribute gets a bare pointer and no length, so a value written too wide would overwrite
// whatever lies next to the caller's variable. The test reads into a larger buffer, decodes the
// first bytes by the expected size and checks that the rest were not touched.
TEST_P(SimVisaAttribute, IsWrittenWithItsOwnSize) {
    const SAttributeCase &c = GetParam();
    UseBenchFile(kBenches + "/" + c.bench);
    const ViSession vi = Open(OpenRm(), c.resource);
    std::array<unsigned char, 16> buffer{};
    // The pattern also shows a value written too narrow. If 72 were stored as one byte where two
    // are expected, the buffer would start 48 AA and decode to 0xAA48 on a little-endian machine.
    buffer.fill(0xAA);
    ASSERT_EQ(m_visa.GetAttribute(vi, c.attribute, buffer.data()), VI_SUCCESS);
    long long value = 0;
    if (c.size == 1) {
        value = buffer[0];
    } else if (c.size == 2) {
        ViInt16 v16 = 0;
        // Copied instead of read through a cast pointer, since a byte array need not be aligned
        // for the wider type.
        std::memcpy(&v16, buffer.data(), 2);
        // The sign is kept only when a negative value is expected: bytes FF FF decode to -1 in
        // that case and to 65535 otherwise.
        value = c.value < 0 ? v16 : static_cast<ViUInt16>(v16);
    } else {
        ViUInt32 v32 = 0;
        std::memcpy(&v32, buffer.data(), 4);
        value = v32;
    }
    EXPECT_EQ(value, c.value);
    // With a size of 2 this looks at the remaining 14 bytes.
    for (std::size_t i = c.size; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xAA) << "byte " << i << " written";
}

// Timeout, termination character and END rows pin the values a fresh session starts with. The
// interface type is read on three benches because it depends on the resource, and the sizes cover
// one, two and four bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, SimVisaAttribute,
    testing::Values(
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_INTF_TYPE, 2, VI_INTF_GPIB_VXI},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_INTF_NUM, 2, 0},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_MANF_ID, 2, 2741},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_MODEL_CODE, 2, 1627},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_SLOT, 2, 3},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_VXI_LA, 2, 72},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_TMO_VALUE, 4, 2000},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_TERMCHAR, 1, 0x0A},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_TERMCHAR_EN, 2, VI_FALSE},
        SAttributeCase{"default.json", kGpibVxi, VI_ATTR_SEND_END_EN, 2, VI_TRUE},
        SAttributeCase{"gpib-switchbox.json", "GPIB0::9::INSTR", VI_ATTR_INTF_TYPE, 2,
                       VI_INTF_GPIB},
        SAttributeCase{"gpib-switchbox.json", "GPIB0::9::INSTR", VI_ATTR_GPIB_PRIMARY_ADDR, 2, 9},
        SAttributeCase{"vxi-switchbox.json", "VXI0::72::INSTR", VI_ATTR_INTF_TYPE, 2,
                       VI_INTF_VXI}));

TEST_F(SimVisa, StringAttributesAreZeroTerminated) {
    const ViSession vi = Open(OpenRm(), "gpib-vxi0::72::0::instr");
    std::array<char, VI_FIND_BUFLEN> text{};
    // Filled with a letter so that a missing terminator cannot be hidden by zeros already in the
    // buffer.
    text.fill('x');
    ASSERT_EQ(m_visa.GetAttribute(vi, VI_ATTR_RSRC_NAME, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "GPIB-VXI0::72::INSTR");
    // The buffer still holds the longer name. Without a terminator of its own this answer would
    // read INSTRVXI0::72::INSTR.
    ASSERT_EQ(m_visa.GetAttribute(vi, VI_ATTR_RSRC_CLASS, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "INSTR");
    ASSERT_EQ(m_visa.GetAttribute(vi, VI_ATTR_MANF_NAME, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "KORVANE-TELLMAR");
}

TEST_F(SimVisa, AttributesTheBenchLeavesOutFailToRead) {
    UseBenchFile(kBenches + "/gpib-switchbox.json");
    const ViSession vi = Open(OpenRm(), "GPIB0::9::INSTR");
    ViUInt16 value = 0;
    // These attributes are known but have no value on this bench, so the test asks only that
    // reading fails. The unknown number after the loop must give the exact status for an
    // unsupported attribute.
    for (ViAttr attribute : {VI_ATTR_GPIB_SECONDARY_ADDR, VI_ATTR_SLOT, VI_ATTR_VXI_LA,
                             VI_ATTR_MANF_ID, VI_ATTR_MODEL_CODE})
        EXPECT_NE(m_visa.GetAttribute(vi, attribute, &value), VI_SUCCESS) << std::hex << attribute;
    EXPECT_EQ(m_visa.GetAttribute(vi, 0x3FFF0FFFu, &value), VI_ERROR_NSUP_ATTR);
}

TEST_F(SimVisa, GpibSecondaryAddressNoneReadsAsNoSecondary) {
    // 65535 is 0xFFFF, the value of VI_NO_SEC_ADDR. Stating it in the bench makes the read
    // succeed, whereas leaving the address out makes it fail, as the test above shows.
    UseBench(OneResource("GPIB0::9::INSTR", R"("primary": 9, "secondary": 65535)"));
    const ViSession vi = Open(OpenRm(), "GPIB0::9::INSTR");
    ViUInt16 value = 0;
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_GPIB_SECONDARY_ADDR, &value), VI_SUCCESS);
    EXPECT_EQ(value, VI_NO_SEC_ADDR);
}

TEST_F(SimVisa, SessionAttributesCanBeSetWithinTheirRange) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
    ViUInt32 timeout = 0;
    EXPECT_EQ(m_visa.GetAttribute(vi, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    EXPECT_EQ(timeout, 5000u);
    // The termination character is one byte, so 0x100 is the first value that does not fit. The
    // enable flag takes only the two boolean values; 2 is refused, not treated as true.
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR, 0x100), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
    // An attribute that exists but cannot be set gets a different status from one that is unknown,
    // whatever the value passed.
    EXPECT_EQ(m_visa.SetAttribute(vi, VI_ATTR_SLOT, 4), VI_ERROR_ATTR_READONLY);
    EXPECT_EQ(m_visa.SetAttribute(vi, 0x3FFF0FFFu, 4), VI_ERROR_NSUP_ATTR);
    // A new session starts from the defaults again.
    const ViSession other = Open(OpenRm(), kGpibVxi);
    // The first session is still open with 5000, so reading 2000 here shows that the timeout is
    // kept per session and not per resource.
    EXPECT_EQ(m_visa.GetAttribute(other, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    EXPECT_EQ(timeout, 2000u);
}

// ---- Message exchange ----

TEST_F(SimVisa, WriteIsOneWholeMessageWithOrWithoutLineFeed) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    EXPECT_EQ(Query(vi, "*IDN?"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
    EXPECT_EQ(Query(vi, "*IDN?\n"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
    EXPECT_EQ(Query(vi, "*IDN?\r\n"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
    // An empty error queue shows that the line endings above were not taken for extra, unknown
    // commands.
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(SimVisa, ShortReadsKeepTheRestForTheNextRead) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    ASSERT_EQ(Write(vi, "*IDN?"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    // The name before the first comma is exactly 15 characters, so the count runs out there. That
    // status tells the caller that the read ended at its limit and not at the end of the message.
    EXPECT_EQ(Read(vi, status, 15), "KORVANE-TELLMAR");
    EXPECT_EQ(status, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(Read(vi, status, 100), ",SWITCHBOX,0,A.10.00\n");
    EXPECT_EQ(status, VI_SUCCESS);
    // The previous read took the final line feed. Nothing is left, and a read with nothing waiting
    // is a timeout.
    EXPECT_EQ(Read(vi, status), "");
    EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(SimVisa, ReadStopsAtTheTermCharWhenEnabled) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    ASSERT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    ASSERT_EQ(Write(vi, "*OPC?"), VI_SUCCESS);
    EXPECT_EQ(Read(vi, status), "1\n");
    // The default termination character is the line feed that ends an answer, so merely enabling
    // it changes the status from plain success.
    EXPECT_EQ(status, VI_SUCCESS_TERM_CHAR);
    ASSERT_EQ(m_visa.SetAttribute(vi, VI_ATTR_TERMCHAR, ','), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "ROUT:CLOS? (@10001,10002)"), VI_SUCCESS);
    // The whole answer is 0,0 and a line feed. The first read stops after the comma, and the
    // second finds no further comma and ends with the message, hence plain success.
    EXPECT_EQ(Read(vi, status), "0,");
    EXPECT_EQ(status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(Read(vi, status), "0\n");
    EXPECT_EQ(status, VI_SUCCESS);
}

TEST_F(SimVisa, ReadWithNothingToAnswerTimesOut) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Read(vi, status), "");
    EXPECT_EQ(status, VI_ERROR_TMO);
    // Closing a relay is a command and not a query, so it leaves nothing to read.
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10005)"), VI_SUCCESS);
    Read(vi, status);
    EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(SimVisa, SerialPollShowsErrorQueueAndMessageAvailable) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    // Starts with all bits set, so the zero below must have been written by the call.
    ViUInt16 stb = 0xFFFF;
    ASSERT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
    EXPECT_EQ(stb, 0);
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10256)"), VI_SUCCESS); // no such channel
    ASSERT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
    // Bit 0x04 stands for a non-empty error queue. Polling does not take the error out, so the bit
    // is still there in the next poll.
    EXPECT_EQ(stb, 0x04);
    ASSERT_EQ(Write(vi, "*OPC?"), VI_SUCCESS);
    ASSERT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
    // 0x14 is the error bit 0x04 together with 0x10, which says that an answer is waiting.
    EXPECT_EQ(stb, 0x14);
}

TEST_F(SimVisa, ClearEmptiesTheOutputButKeepsTheErrorQueue) {
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    // Leaves an error and an unread answer behind, so that Clear has both to deal with and can be
    // seen to drop only the answer.
    ASSERT_EQ(Write(vi, "BAD"), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "*IDN?"), VI_SUCCESS);
    EXPECT_EQ(m_visa.Clear(vi), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    Read(vi, status);
    EXPECT_EQ(status, VI_ERROR_TMO);
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "0,\"No error\"\n"); // and no -410 from the cleared answer
}

TEST_F(SimVisa, ResourceWithoutInstrumentTakesMessagesAndNeverAnswers) {
    // The empty last argument leaves the resource with no instrument behind it. It can still be
    // opened and written to.
    UseBench(OneResource("TCPIP0::bench-host::INSTR", ""));
    const ViSession vi = Open(OpenRm(), "TCPIP0::bench-host::INSTR");
    EXPECT_EQ(Write(vi, "*IDN?"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    Read(vi, status);
    EXPECT_EQ(status, VI_ERROR_TMO);
    ViUInt16 stb = 0;
    // A poll needs something to reply. It times out like the read instead of reporting a status
    // byte of 0.
    EXPECT_EQ(m_visa.ReadSTB(vi, &stb), VI_ERROR_TMO);
}

// ---- State across sessions, managers and benches ----

TEST_F(SimVisa, InstrumentsKeepTheirStateWhileAnyManagerIsOpen) {
    const ViSession first = OpenRm();
    ViSession vi = Open(first, kGpibVxi);
    // The three writes leave a closed relay, a changed function and a queued error. The function
    // is changed on card 2, because changing it on card 1 would open the relay again.
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10005)"), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "ROUT:FUNC 2,3"), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "BAD"), VI_SUCCESS);
    ASSERT_EQ(m_visa.Close(vi), VI_SUCCESS);
    // Another bench asked for now is not read while a manager is open.
    UseBenchFile(kBenches + "/gpib-switchbox.json");
    // Opened before the first manager closes, so at no point is there a moment without a manager,
    // which would end the instruments' state.
    const ViSession second = OpenRm();
    vi = Open(second, kGpibVxi);
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10005)"), "1\n");
    EXPECT_EQ(Query(vi, "ROUT:FUNC? 2"), "3\n");
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "-113,\"Undefined header\"\n");
    ASSERT_EQ(m_visa.Close(first), VI_SUCCESS);
    ASSERT_EQ(m_visa.Close(second), VI_SUCCESS);
    // With none open, the next manager reads the bench afresh.
    vi = Open(OpenRm(), "GPIB0::9::INSTR");
    // The bench chosen earlier has now been read, and its relay 10005 is open because the
    // instrument is new.
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10005)"), "0\n");
}

TEST_F(SimVisa, ClosedRelaysOfTheBenchAreClosedAtStart) {
    UseBenchFile(kBenches + "/closed-relays.json");
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    // Two of the seven are open on purpose: 10004 lies next to the closed 10005 and 10991 next to
    // the closed bus relay 10990, so closing too much would show. The answer keeps the order of
    // the list.
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10004,10005,10017,10990,10991,20100,20991)"),
              "0,1,1,1,0,1,1\n");
}

TEST_F(SimVisa, BenchErrorsAreQueuedAtStart) {
    UseBenchFile(kBenches + "/instrument-errors.json");
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    ViUInt16 stb = 0;
    ASSERT_EQ(m_visa.ReadSTB(vi, &stb), VI_SUCCESS);
    // The error bit is up before the instrument has received any message.
    EXPECT_EQ(stb, 0x04);
    // Errors are read back oldest first, one for each query.
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "-310,\"System error\"\n");
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "-222,\"Data out of range\"\n");
    EXPECT_EQ(Query(vi, "SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(SimVisa, ResetClosesEverythingAndForgetsTheBench) {
    const ViSession rm = OpenRm();
    const ViSession vi = Open(rm, kGpibVxi);
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10005)"), VI_SUCCESS);
    // Takes the place of closing the manager: no object survives, so the next manager reads the
    // bench that is chosen below.
    m_visa.Reset();
    EXPECT_EQ(m_visa.Close(vi), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_visa.Close(rm), VI_ERROR_INV_OBJECT);
    UseBenchFile(kBenches + "/gpib-switchbox.json");
    const ViSession fresh = OpenRm();
    ViSession none = VI_NULL;
    // The resource existed on the earlier bench only, so not finding it proves that the new one is
    // in use.
    EXPECT_EQ(m_visa.Open(fresh, kGpibVxi, VI_NO_LOCK, 0, &none), VI_ERROR_RSRC_NFOUND);
}

// ---- Object numbers ----

TEST_F(SimVisa, ObjectNumbersComeRoundWithoutTakingOneInUse) {
    // The range of numbers is set at construction, so this test needs an instance of its own.
    // Managers, sessions and find lists draw from the same range, here 1 to 4.
    CSimVisa visa(CSimVisa::SOptions{.bench = CBench::BuiltIn(), .lastObject = 4});
    ViSession rm = VI_NULL;
    ASSERT_EQ(visa.OpenDefaultRM(&rm), VI_SUCCESS);
    std::array<ViSession, 3> sessions{};
    for (ViSession &vi : sessions)
        ASSERT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    EXPECT_EQ(rm, 1u);
    EXPECT_EQ(sessions, (std::array<ViSession, 3>{2, 3, 4}));
    // Every number in use: nothing to hand out, nothing written.
    ViSession more = VI_NULL;
    EXPECT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &more), VI_ERROR_ALLOC);
    EXPECT_EQ(more, VI_NULL);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    // A find list needs a number too, so the search fails although names match, and the count
    // stays as it was.
    EXPECT_EQ(visa.FindRsrc(rm, "?*", &list, &count, nullptr), VI_ERROR_ALLOC);
    EXPECT_EQ(count, 0u);
    // Round again past the manager (1), which is still open, to the freed 3.
    ASSERT_EQ(visa.Close(sessions[1]), VI_SUCCESS);
    ASSERT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &more), VI_SUCCESS);
    EXPECT_EQ(more, sessions[1]);
    // Closing the new session leaves the old ones alone.
    ASSERT_EQ(visa.Close(more), VI_SUCCESS);
    // Receives the number of bytes sent; each write passes the four characters of the command
    // without a line feed.
    ViUInt32 written = 0;
    EXPECT_EQ(visa.Write(sessions[0], reinterpret_cast<const ViByte *>("*CLS"), 4, &written),
              VI_SUCCESS);
    EXPECT_EQ(visa.Write(sessions[2], reinterpret_cast<const ViByte *>("*CLS"), 4, &written),
              VI_SUCCESS);
}

TEST_F(SimVisa, ObjectNumbersWrapAtTheTopAndNeverGiveNull) {
    // Starting here leaves two numbers, 0xFFFFFFFE and 0xFFFFFFFF, before a 32-bit counter would
    // reach 0.
    CSimVisa visa(CSimVisa::SOptions{.bench = CBench::BuiltIn(), .firstObject = 0xFFFFFFFEu});
    ViSession rm = VI_NULL;
    ASSERT_EQ(visa.OpenDefaultRM(&rm), VI_SUCCESS);
    ViSession first = VI_NULL;
    ASSERT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &first), VI_SUCCESS);
    EXPECT_EQ(rm, 0xFFFFFFFEu);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    ASSERT_EQ(visa.Close(first), VI_SUCCESS);
    // 0xFFFFFFFE is the open manager and 0 is VI_NULL, so 0xFFFFFFFF again.
    ViSession again = VI_NULL;
    ASSERT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &again), VI_SUCCESS);
    EXPECT_EQ(again, 0xFFFFFFFFu);
    ViSession full = VI_NULL;
    // Going round leads back to the first number given in the options and not to 1. Both numbers
    // of that range are taken, so a third object cannot be made.
    EXPECT_EQ(visa.Open(rm, kGpibVxi, VI_NO_LOCK, 0, &full), VI_ERROR_ALLOC);
}

// ---- Locks ----

TEST_F(SimVisa, ExclusiveLockKeepsOtherSessionsOut) {
    const ViSession rm = OpenRm();
    const ViSession a = Open(rm, kGpibVxi);
    const ViSession b = Open(rm, kGpibVxi);
    EXPECT_EQ(m_visa.Lock(a, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    // Exclusive locks nest within a session. Two locks need two unlocks: the first reports that
    // the lock is still held, the second frees the resource and a third has nothing to release.
    EXPECT_EQ(m_visa.Lock(a, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS_NESTED_EXCLUSIVE);
    EXPECT_EQ(Write(b, "*OPC?"), VI_ERROR_RSRC_LOCKED);
    // A timeout of 0 means no waiting. Failing to get the lock is reported as a timeout, while an
    // operation kept out by it gets the locked status above.
    EXPECT_EQ(m_visa.Lock(b, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_ERROR_TMO);
    EXPECT_EQ(Query(a, "*OPC?"), "1\n");
    EXPECT_EQ(m_visa.Unlock(a), VI_SUCCESS_NESTED_EXCLUSIVE);
    EXPECT_EQ(m_visa.Unlock(a), VI_SUCCESS);
    EXPECT_EQ(m_visa.Unlock(a), VI_ERROR_SESN_NLOCKED);
    EXPECT_EQ(Query(b, "*OPC?"), "1\n");
    ViSession c = VI_NULL;
    // Open can take the exclusive lock as part of opening, which works here because the earlier
    // lock has been fully released.
    EXPECT_EQ(m_visa.Open(rm, kGpibVxi, VI_EXCLUSIVE_LOCK, 0, &c), VI_SUCCESS);
    EXPECT_EQ(Write(a, "*OPC?"), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(m_visa.Close(c), VI_SUCCESS); // closing drops the lock
    EXPECT_EQ(Query(a, "*OPC?"), "1\n");
}

TEST_F(SimVisa, SharedLockAdmitsSessionsWithItsKey) {
    const ViSession rm = OpenRm();
    const ViSession a = Open(rm, kGpibVxi);
    const ViSession b = Open(rm, kGpibVxi);
    const ViSession c = Open(rm, kGpibVxi);
    std::array<char, VI_FIND_BUFLEN> key{};
    // With no key requested, the call makes one up and writes it to the buffer; other sessions
    // join by passing it.
    ASSERT_EQ(m_visa.Lock(a, VI_SHARED_LOCK, 0, nullptr, key.data()), VI_SUCCESS);
    EXPECT_NE(key[0], '\0');
    std::array<char, VI_FIND_BUFLEN> same{};
    EXPECT_EQ(m_visa.Lock(b, VI_SHARED_LOCK, 0, key.data(), same.data()), VI_SUCCESS);
    EXPECT_STREQ(same.data(), key.data());
    // Another key does not join the lock, so this session stays outside and its write is refused,
    // while the session that gave the right key can exchange messages.
    EXPECT_EQ(m_visa.Lock(c, VI_SHARED_LOCK, 0, "other-key", same.data()), VI_ERROR_TMO);
    EXPECT_EQ(Write(c, "*OPC?"), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(Query(b, "*OPC?"), "1\n");
    EXPECT_EQ(m_visa.Lock(a, 7, 0, nullptr, nullptr), VI_ERROR_INV_LOCK_TYPE);
}

// ---- Parsing and texts ----

TEST_F(SimVisa, ParseRsrcExGivesInterfaceClassAndExpandedName) {
    const ViSession rm = OpenRm();
    ViUInt16 type = 0;
    ViUInt16 board = 0;
    std::array<char, VI_FIND_BUFLEN> cls{};
    std::array<char, VI_FIND_BUFLEN> expanded{};
    std::array<char, VI_FIND_BUFLEN> alias{};
    // No alias is expected, and the filling shows that an empty string is really written.
    alias.fill('x');
    // Uses board 1, since a board number that was never written would still be 0.
    ASSERT_EQ(m_visa.ParseRsrc(rm, "gpib-vxi1::72::0::instr", &type, &board, cls.data(),
                               expanded.data(), alias.data()),
              VI_SUCCESS);
    EXPECT_EQ(type, VI_INTF_GPIB_VXI);
    EXPECT_EQ(board, 1);
    EXPECT_STREQ(cls.data(), "INSTR");
    EXPECT_STREQ(expanded.data(), "GPIB-VXI1::72::INSTR");
    EXPECT_STREQ(alias.data(), "");
    // The three text outputs may be null when the caller wants only the interface type and board.
    EXPECT_EQ(m_visa.ParseRsrc(rm, "GPIB0::9::INSTR", &type, &board, nullptr, nullptr, nullptr),
              VI_SUCCESS);
    EXPECT_EQ(type, VI_INTF_GPIB);
    // The name has the right shape, but 99 is no valid GPIB primary address, so it is invalid and
    // not merely absent.
    EXPECT_EQ(m_visa.ParseRsrc(rm, "GPIB0::99::INSTR", &type, &board, nullptr, nullptr, nullptr),
              VI_ERROR_INV_RSRC_NAME);
    EXPECT_EQ(m_visa.ParseRsrc(4711, "GPIB0::9::INSTR", &type, &board, nullptr, nullptr, nullptr),
              VI_ERROR_INV_OBJECT);
}

TEST_F(SimVisa, StatusDescDescribesKnownStatusesAndWarnsOfOthers) {
    std::array<char, VI_FIND_BUFLEN> text{};
    // Describing a status needs no open object; VI_NULL is accepted.
    EXPECT_EQ(m_visa.StatusDesc(VI_NULL, VI_ERROR_TMO, text.data()), VI_SUCCESS);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the symbolic name.
    EXPECT_EQ(std::string(text.data()).rfind("VI_ERROR_TMO", 0), 0u);
    EXPECT_EQ(m_visa.StatusDesc(VI_NULL, static_cast<ViStatus>(0xBFFF7777u), text.data()),
              VI_WARN_UNKNOWN_STATUS);
    // An unknown status still gets a text, which carries its number in hexadecimal.
    EXPECT_NE(std::string(text.data()).find("0xBFFF7777"), std::string::npos);
}

// ---- Trace ----

TEST_F(SimVisa, TraceHasOneLinePerCallWithEscapedBytesAndStatus) {
    CTempFile log({}, ".log");
    // Set before the manager opens, because the variable is looked at when the bench is read.
    setenv(CSimVisa::kLogVariable, log.Path().c_str(), 1);
    const ViSession rm = OpenRm();
    const ViSession vi = Open(rm, kGpibVxi);
    ASSERT_EQ(Write(vi, "ROUT:CLOS (@10005)\n"), VI_SUCCESS);
    ViStatus status = VI_SUCCESS;
    Read(vi, status);
    ASSERT_EQ(m_visa.Close(rm), VI_SUCCESS);
    // Removed again so that tests running later in the same process do not write a trace.
    unsetenv(CSimVisa::kLogVariable);
    const std::string text = log.Read();
    const std::string vis = std::to_string(vi);
    const std::string rms = std::to_string(rm);
    // Time of day with six decimals and a space, which stands at the head of each expected line.
    const std::string time = R"(\d\d:\d\d:\d\d\.\d{6} )";
    EXPECT_TRUE(
        std::regex_search(text, std::regex(time + "viOpenDefaultRM " + rms + " - - 0x00000000\n")))
        << text;
    // Sessions are traced with their resource name, and the number handed out follows as vi=. A
    // manager has no resource, so its lines show dashes instead.
    EXPECT_TRUE(std::regex_search(
        text,
        std::regex(time + "viOpen " + rms + " GPIB-VXI0::72::INSTR vi=" + vis + " 0x00000000\n")))
        << text;
    // The line feed of the message appears as a backslash and an n. Written as it is, it would
    // break the call into two lines.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(time + "viWrite " + vis +
                         R"( GPIB-VXI0::72::INSTR "ROUT:CLOS \(@10005\)\\n" 0x00000000)" + "\n")))
        << text;
    // A failed call is traced too: no bytes between the quotes, and 0xBFFF0015, which is
    // VI_ERROR_TMO.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(time + "viRead " + vis + R"( GPIB-VXI0::72::INSTR "" 0xBFFF0015)" + "\n")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(time + "viClose " + rms + " - - 0x00000000\n")))
        << text;
}

TEST(TraceBytes, EscapesEverythingThatIsNotPrintable) {
    const std::string bytes = std::string("A\"\\\n\r\t") + '\x01' + '\xFF';
    // Quote, backslash, line feed, carriage return and tab have short escapes, the rest two
    // hexadecimal digits. The byte 0xFF is negative where char is signed and must still come out
    // as two digits.
    EXPECT_EQ(CTrace::Bytes(bytes.data(), bytes.size()), R"("A\"\\\n\r\t\x01\xFF")");
    // A null pointer gives empty quotes whatever length comes with it.
    EXPECT_EQ(CTrace::Bytes(nullptr, 5), "\"\"");
}

TEST_F(SimVisa, TraceStopsWhenTheVariableIsGoneAtTheNextBenchReading) {
    CTempFile log({}, ".log");
    setenv(CSimVisa::kLogVariable, log.Path().c_str(), 1);
    // Opens and closes the only manager, so the next one to open reads the bench, and with it the
    // variable, again.
    ASSERT_EQ(m_visa.Close(OpenRm()), VI_SUCCESS);
    const std::string traced = log.Read();
    EXPECT_NE(traced.find("viOpenDefaultRM"), std::string::npos);
    unsetenv(CSimVisa::kLogVariable);
    const ViSession vi = Open(OpenRm(), kGpibVxi);
    EXPECT_EQ(Query(vi, "*OPC?"), "1\n");
    // The whole file is compared, so a single further line from the second manager or its session
    // would fail the test.
    EXPECT_EQ(log.Read(), traced);
}

// ---- Threads ----

} // namespace
} // namespace simvisa
