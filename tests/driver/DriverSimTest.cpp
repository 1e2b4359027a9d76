// The driver against the simulated switchbox: libkvq7315s_32.so and libsimvisa.so both
// loaded at run time, as the program loads them. Each case writes its bench (the file
// benches/switchbox.json plus the case's faults) to a folder of its own.
#include "tests/driver/LoadedDriver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Names the environment variable that tells the driver which VISA library to load. SetUp points it
// at the simulator before the test opens a session, because the library is chosen when the driver
// first needs it.
constexpr const char *kVisaOverride = "SFP_VISA_LIBRARY";
// SFP_BIN_DIR has to be a string literal macro, since the path is joined to it at compile time.
constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
// Must name the first resource of switchbox.json: Switchbox() edits resources[0] while Open()
// opens this name, and the two have to mean the same instrument.
constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
constexpr const char *kPlainInstrument = "GPIB0::22::INSTR";
constexpr const char *kCardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
// Written into an output buffer before a call that is expected to fail. If the call leaves the
// buffer alone the test sees "stale" and not the empty text it asks for.
constexpr const char *kStale = "stale";
// Filler for buffers before a call. A byte that still holds it afterwards was not written, which
// is how the tests find where an answer ended.
constexpr char kCanary = 'X';
// The program's buffer for the closed-relay text: 261 flags with their commas.
constexpr std::size_t kClosedListBuffer = 522;
constexpr std::size_t kErrorQueueGuard = 40; // more than the switchbox's queue holds

// Turns a failed load into an exception, so that the driver can be used inside any expression,
// also in helpers that return a value. GoogleTest reports the exception as a failure of the
// running test. SetUp checks the same Get() first and shows its error text.
const CLoadedDriver &Api() {
    std::string error;
    const CLoadedDriver *api = CLoadedDriver::Get(error);
    if (api == nullptr)
        throw std::runtime_error(error);
    return *api;
}

// Returns an AssertionResult and not a bool, so that a failure shows both statuses by name and by
// the driver's text instead of two bare numbers.
testing::AssertionResult IsStatus(ViStatus actual, ViStatus expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "status " << StatusName(actual) << " (" << Api().Message(actual) << "), expected "
           << StatusName(expected) << " (" << Api().Message(expected) << ")";
}

// A macro and not a function, so that a failure is reported at the line of the test that made the
// call, and so that a test can add its own text with <<.
#define EXPECT_STATUS(actual, expected) EXPECT_TRUE(IsStatus((actual), (expected)))

using Json = nlohmann::json;

// Builds overlong answers: Repeated("1,", 5000) + "1" is 5001 flags in 10001 characters.
std::string Repeated(const std::string &text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// "0,0,...,0": `count` open flags.
std::string OpenFlags(std::size_t count) {
    // The first flag has no comma before it, so the text has 2 * count - 1 characters: 128 flags
    // give 255, or 256 bytes with the closing zero. The result is never empty; a count of 0 also
    // gives "0".
    std::string flags = "0";
    for (std::size_t i = 1; i < count; ++i)
        flags += ",0";
    return flags;
}

// Holds what one test needs: a folder, the bench as JSON in memory and the open session. The order
// matters: a test first changes m_bench or turns the trace on, then calls Open(), which writes the
// bench to a file and starts the session. Changes made to m_bench after that stay in memory until
// the next Init() or Open().
class DriverSimTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(CLoadedDriver::Get(error), nullptr) << error;
        ASSERT_TRUE(std::filesystem::exists(kSimVisa)) << "build target simvisa first";
        // The last argument overwrites an existing value. It is set again for each test because a
        // test may change it, as VisaStaysLoadedOnceLoaded does.
        setenv(kVisaOverride, kSimVisa, 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvqsimXXXXXX").string();
        // mkdtemp replaces the six X in place and creates the folder, so it needs the writable
        // buffer of the string. The name is unique, which keeps test processes that run at the
        // same time out of each other's benches and traces.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::ifstream file(SFP_DRIVER_BENCHES "/switchbox.json");
        // A missing or malformed file makes parse throw, and the test then fails in SetUp before
        // its body runs.
        m_bench = Json::parse(file);
    }

    void TearDown() override {
        // A test that closes the session itself and opens no new one sets m_vi to VI_NULL,
        // otherwise the same session would be closed a second time here. The status is not looked
        // at.
        if (m_vi != VI_NULL)
            Api().close(m_vi);
        // The variables belong to the process, not to the test. Left set, they would name files in
        // a folder that is removed two lines below, and a later test that wants no trace would
        // have one.
        unsetenv("SIMVISA_BENCH");
        unsetenv("SIMVISA_LOG");
        std::filesystem::remove_all(m_folder);
    }

    // The simulator's I/O trace from the next default RM on.
    void TraceOn() { setenv("SIMVISA_LOG", (m_folder / "trace.log").c_str(), 1); }

    // The trace as "<function> <detail>" lines; the detail of viWrite and viRead is the
    // bytes in quotes, \n for a line feed.
    std::vector<std::string> Trace() const {
        // Reads the whole file again on each call, so the size of the result is the number of
        // calls logged so far. Tests use that as a mark before a call and look at what came after
        // it. Without a trace file the result is empty.
        std::vector<std::string> calls;
        std::ifstream file(m_folder / "trace.log");
        // <time> <function> <object> <resource> <detail> <status>
        for (std::string line; std::getline(file, line);) {
            std::size_t field = 0;
            // Finds the fourth space, the one in front of the detail. The first search starts at
            // 0, each later one just behind the space found before. In "t viClear 1 R - S" the
            // spaces found are at 1, 9, 11 and 13, and the detail begins at 14.
            for (int i = 0; i < 4 && field != std::string::npos; ++i)
                field = line.find(' ', field + (i > 0 ? 1 : 0));
            const std::size_t function = line.find(' ') + 1;
            const std::string name = line.substr(function, line.find(' ', function) - function);
            // The status is taken from the right because the detail may itself contain spaces, as
            // in "ROUT:CLOS (@10005)\n". Counting fields from the left past the detail would cut
            // such a message in two.
            const std::size_t status = line.rfind(' ');
            // With fewer than four spaces there is no detail, and with exactly four the last space
            // is the one before it, so there is no status. Such a line is kept as a text of its
            // own, so that a comparison fails and shows it instead of passing without it.
            if (field == std::string::npos || status <= field) {
                calls.push_back("unreadable trace line: " + line);
                continue;
            }
            const std::string detail = line.substr(field + 1, status - field - 1);
            // A lone "-" stands for a call without detail, so viClear appears as just "viClear".
            calls.push_back(detail == "-" ? name : name + ' ' + detail);
        }
        return calls;
    }

    // Returns a reference into m_bench, so edits through it change the bench that the next Init()
    // writes.
    Json &Switchbox() { return m_bench["resources"][0]; }
    // If the resource has no "faults" yet, the lookup creates a null value and push_back turns it
    // into an array. The braced pairs at the call sites become one JSON object, because each pair
    // starts with a string.
    void AddFault(Json fault) { Switchbox()["faults"].push_back(std::move(fault)); }

    // Writes the bench and points the simulator at it (read at its next default RM).
    void UseBench(const Json &bench) {
        // Each bench gets a file of its own, bench1.json, then bench2.json, so a second Open() in
        // one test does not write over the file used before.
        const std::filesystem::path path =
            m_folder / ("bench" + std::to_string(++m_benchCount) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the simulator can be told to read it.
        std::ofstream(path) << bench.dump(2);
        setenv("SIMVISA_BENCH", path.c_str(), 1);
    }

    // Writes the bench and calls the driver's init, handing its status back unchecked for the
    // tests that expect a failure. m_vi is cleared first, so that a session left over from an
    // earlier call cannot be taken for the result of this one.
    ViStatus Init(const char *resource, ViBoolean idQuery = VI_TRUE, ViBoolean reset = VI_FALSE) {
        UseBench(m_bench);
        m_vi = VI_NULL;
        return Api().init(resource, idQuery, reset, &m_vi);
    }

    // Opens the switchbox of the bench as it is now.
    void Open(ViBoolean idQuery = VI_TRUE, ViBoolean reset = VI_FALSE) {
        // ASSERT macros can only be used in functions that return void, which is why Open()
        // returns nothing. Tests that need the status of init call Init() instead.
        ASSERT_TRUE(IsStatus(Init(kSwitchbox, idQuery, reset), VI_SUCCESS));
        ASSERT_NE(m_vi, static_cast<ViSession>(VI_NULL));
    }

    // Gives the flags for a channel list as text, such as "1,0" for two relays of which the first
    // is closed. The longest list the driver accepts, 256 channels, needs 511 characters and the
    // zero, which fits. The buffer starts zeroed, so a call that writes nothing yields "".
    std::string Closed(const char *list) {
        std::array<ViChar, kClosedListBuffer> closed{};
        EXPECT_STATUS(Api().routClosList_Q(m_vi, list, closed.data()), VI_SUCCESS);
        return closed.data();
    }

    // Reads the error queue until code 0, as the program's error report does.
    std::vector<std::pair<ViInt32, std::string>> DrainErrors() {
        // Reading an entry takes it out of the instrument's queue, so the queue is empty after
        // this call and a second drain finds nothing. Entries come back oldest first.
        std::vector<std::pair<ViInt32, std::string>> entries;
        // The bound ends the test with a failure if code 0 never comes, where an open loop would
        // hang.
        for (std::size_t i = 0; i < kErrorQueueGuard; ++i) {
            // Starts at a value other than 0, so that a call that does not write the code is not
            // taken for the end of the queue.
            ViInt32 code = -1;
            std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
            EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_SUCCESS);
            if (code == 0)
                return entries;
            entries.emplace_back(code, message.data());
        }
        ADD_FAILURE() << "the error queue did not end with code 0";
        return entries;
    }

    std::filesystem::path m_folder;
    Json m_bench;
    int m_benchCount = 0;
    // The session TearDown closes, or VI_NULL when none is open. A test that opens a second
    // session has to close that one itself.
    ViSession m_vi = VI_NULL;
};

// ---- Each entry point on the default bench ----

TEST_F(DriverSimTest, InitWithIdentityQueryAndResetOpensASession) {
    // Needs no checks of its own: Open() asserts both the status and a session other than VI_NULL.
    Open(VI_TRUE, VI_TRUE);
}

TEST_F(DriverSimTest, InitResetsOnlyWhenAsked) {
    // The bench starts with two relays of the first card closed. The driver numbers a relay as
    // card * 10000 + channel, so channels 5 and 990 of card 1 are 10005 and 10990.
    Switchbox()["instrument"]["cards"][0]["closed"] = Json::array({5, 990});
    Open(VI_TRUE, VI_FALSE);
    EXPECT_EQ(Closed("10005,10990"), "1,1");
    // Closing first lets the second Open() read the bench again with both relays closed. The "0,0"
    // that follows is then the work of the reset and not of state carried over.
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    Open(VI_TRUE, VI_TRUE);
    EXPECT_EQ(Closed("10005,10990"), "0,0");
}

TEST_F(DriverSimTest, IdentityQueryRefusesAnotherInstrument) {
    EXPECT_STATUS(Init(kPlainInstrument, VI_TRUE), VI_ERROR_FAIL_ID_QUERY);
    EXPECT_EQ(m_vi, static_cast<ViSession>(VI_NULL));
    // The same instrument opens once the query is left out, which shows that the refusal above
    // came from the identity and not from the resource.
    EXPECT_STATUS(Init(kPlainInstrument, VI_FALSE), VI_SUCCESS) << "no identity query asked";
}

TEST_F(DriverSimTest, FunctionQueryGivesEachCardsFunction) {
    Open();
    // Preset to a value outside the functions the driver can set, so that an output left unwritten
    // does not pass.
    ViInt16 function = -1;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_SUCCESS);
    EXPECT_EQ(function, 1);
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 2, &function), VI_SUCCESS);
    EXPECT_EQ(function, 2);
}

TEST_F(DriverSimTest, FunctionQueryOfAMissingCardIsNoCardWithFunctionZero) {
    Open();
    // Preset to 7 so that the 0 below must have been written by the driver. A caller that ignores
    // the status then reads 0 and not what its variable held before.
    ViInt16 function = 7;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 3, &function), KVQ7315S_ERROR_NO_CARD);
    EXPECT_EQ(function, 0);
    // The same call again with error detection on: the status must stay KVQ7315S_ERROR_NO_CARD and
    // not become the general KVQ7315S_INSTR_ERROR_DETECTED.
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    function = 7;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 3, &function), KVQ7315S_ERROR_NO_CARD);
    EXPECT_EQ(function, 0);
}

TEST_F(DriverSimTest, SetFunctionChangesTheFunctionAndOpensTheCard) {
    Open();
    // A relay has to be closed beforehand, or the all-open answer below would say nothing about
    // what the change of function did.
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routFunc(m_vi, 1, 3), VI_SUCCESS);
    ViInt16 function = -1;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_SUCCESS);
    EXPECT_EQ(function, 3);
    // Asks for channels 00 to 63, 64 flags, with two-digit channel numbers, where the other tests
    // write four digits.
    EXPECT_EQ(Closed("1(00:63)"), OpenFlags(64));
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, CloseAndOpenSwitchOneRelay) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    // The range starts at channel 0, so channel 5 is the sixth flag.
    EXPECT_EQ(Closed("1(0000:0007)"), "0,0,0,0,0,1,0,0");
    EXPECT_EQ(Closed("10005"), "1");
    EXPECT_EQ(Closed("20005"), "0") << "the same channel of card 2";
    EXPECT_STATUS(Api().routOpen(m_vi, 10005), VI_SUCCESS);
    EXPECT_EQ(Closed("1(0000:0007)"), OpenFlags(8));
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, OpenListOpensEveryChannelAndBusRelayOfTheCard) {
    Open();
    // Takes channels from the start, middle and end of the card, the first and last bus relay, and
    // one relay of card 2 that must stay closed.
    for (const ViInt32 relay : {10000, 10127, 10255, 10990, 10994, 20005})
        EXPECT_STATUS(Api().routClos(m_vi, relay), VI_SUCCESS) << relay;
    // One range covers channels and bus relays together. That is allowed for opening; the closed
    // query refuses the same range because it holds more than 256 channels, hence the three
    // queries below.
    EXPECT_STATUS(Api().routOpenList(m_vi, "1(0000:0994)"), VI_SUCCESS);
    EXPECT_EQ(Closed("1(0000:0127)"), OpenFlags(128));
    EXPECT_EQ(Closed("1(0128:0255)"), OpenFlags(128));
    EXPECT_EQ(Closed("1(0990:0994)"), OpenFlags(5));
    EXPECT_EQ(Closed("20005"), "1") << "card 2 is not in the list";
    EXPECT_TRUE(DrainErrors().empty());
}

// The program lays the answers of one card into one buffer of 522 bytes: 128 flags at 0,
// 128 at 256, the bus relays at 512. Each answer must stay within its part.
TEST_F(DriverSimTest, ClosedListWritesOneFlagPerChannelWithinTheCallersPart) {
    Open();
    // The relays sit on the edges of the parts: 127 is the last flag of the first, 128 the first
    // flag of the second and 994 the last flag of the bus part. An answer shifted by one flag
    // would show.
    EXPECT_STATUS(Api().routClos(m_vi, 10127), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10128), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10994), VI_SUCCESS);
    std::array<ViChar, kClosedListBuffer> buffer{};
    buffer.fill(kCanary);
    // The parts leave no spare byte: 128 flags with 127 commas and the zero are 256 bytes, and the
    // 5 bus flags need 10, which ends at 522.
    ViChar *const parts[] = {buffer.data(), buffer.data() + 256, buffer.data() + 512};
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0000:0127)", parts[0]), VI_SUCCESS);
    // Has to be checked before the next query, which overwrites this byte with its own first flag.
    EXPECT_EQ(parts[1][0], kCanary) << "the first answer ran into the second part";
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0128:0255)", parts[1]), VI_SUCCESS);
    EXPECT_EQ(parts[2][0], kCanary) << "the second answer ran into the bus part";
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "1(0990:0994)", parts[2]), VI_SUCCESS);
    // The texts are compared only after all three queries, so a later answer that damaged an
    // earlier part would be noticed too.
    EXPECT_EQ(std::string(parts[0]), OpenFlags(127) + ",1");
    EXPECT_EQ(std::string(parts[1]), "1," + OpenFlags(127));
    EXPECT_EQ(std::string(parts[2]), "0,0,0,0,1");
    EXPECT_EQ(std::strlen(parts[2]), 9u);
}

TEST_F(DriverSimTest, ClosedListOfATwoWireCardHasItsOwnChannels) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 20000), VI_SUCCESS);
    std::array<ViChar, kClosedListBuffer> buffer{};
    buffer.fill(kCanary);
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "2(0000:0127)", buffer.data()), VI_SUCCESS);
    EXPECT_EQ(std::string(buffer.data()), "1," + OpenFlags(127));
    // 128 flags end with their zero at index 255, so index 256 is the first byte the call must
    // leave alone.
    EXPECT_EQ(buffer[256], kCanary);
}

TEST_F(DriverSimTest, CardTypeQueryGivesTheCardsTextOrNone) {
    Open();
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    EXPECT_STATUS(Api().systCtyp_Q(m_vi, 1, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), kCardType);
    // An empty slot is an ordinary answer here: the call succeeds and the text says "NONE".
    // routFunc_Q reports a missing card through its status instead.
    EXPECT_STATUS(Api().systCtyp_Q(m_vi, 9, text.data()), VI_SUCCESS);
    EXPECT_STREQ(text.data(), "NONE");
}

TEST_F(DriverSimTest, ErrorQuerySplitsCodeAndMessage) {
    Open();
    // The driver lets 10300 pass, as it names card 1 and the driver leaves the channel to the
    // instrument. The instrument refuses it and queues an error, and with detection off the call
    // still returns VI_SUCCESS.
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS) << "channel 300 does not exist";
    ViInt32 code = 0;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_SUCCESS);
    EXPECT_EQ(code, -222);
    EXPECT_STREQ(message.data(), "Data out of range");
    // The second read shows that the first one removed the entry, and that an empty queue answers
    // with code 0 and a text of its own.
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_SUCCESS);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(message.data(), "No error");
}

TEST_F(DriverSimTest, SelfTestGivesResultAndText) {
    Open();
    ViInt16 result = -1;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().self_test(m_vi, &result, message.data()), VI_SUCCESS);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(message.data(), "Self test passed");
}

TEST_F(DriverSimTest, FailedSelfTestGivesItsCode) {
    // Replaces the instrument's answer to *TST? by 3. The exchange itself works, so the status is
    // VI_SUCCESS and only the result and the text tell of the failed test.
    AddFault({{"match", "*TST?"}, {"action", "answer"}, {"text", "3"}});
    Open();
    ViInt16 result = 0;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    EXPECT_STATUS(Api().self_test(m_vi, &result, message.data()), VI_SUCCESS);
    EXPECT_EQ(result, 3);
    EXPECT_STREQ(message.data(), "Self test failed");
}

TEST_F(DriverSimTest, OpcAndStatusByte) {
    Open();
    ViInt16 value = -1;
    EXPECT_STATUS(Api().opc_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value, 1);
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &value), VI_SUCCESS);
    // 0x04 is the bit of the status byte that SCPI instruments set while their error queue holds
    // an entry. Only this bit is tested, since the others may be set for other reasons.
    EXPECT_EQ(value & 0x04, 0);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value & 0x04, 0x04) << "an error is queued";
}

TEST_F(DriverSimTest, RevisionQueryGivesDriverAndFirmwareRevisions) {
    Open();
    std::array<ViChar, KVQ7315S_TEXT_LEN> driverRev{};
    std::array<ViChar, KVQ7315S_TEXT_LEN> instrRev{};
    EXPECT_STATUS(Api().revision_query(m_vi, driverRev.data(), instrRev.data()), VI_SUCCESS);
    EXPECT_STREQ(driverRev.data(), "A.02.01");
    // The firmware revision is the last field of the *IDN? answer
    // "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00".
    EXPECT_STREQ(instrRev.data(), "A.10.00");
}

TEST_F(DriverSimTest, TimeOutSetsTheSessionsTimeOut) {
    Open();
    // The driver has already loaded this library, so dlopen returns the same instance and
    // viGetAttribute knows the driver's session. The dlclose below only gives back this extra
    // reference.
    void *visa = dlopen(kSimVisa, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(visa, nullptr) << dlerror();
    const auto getAttribute = reinterpret_cast<ViGetAttributeFn>(dlsym(visa, "viGetAttribute"));
    ASSERT_NE(getAttribute, nullptr);
    // 0 is the lowest value the driver takes; -1 is refused as a parameter error.
    for (const ViInt32 milliseconds : {2000, 500, 0}) {
        EXPECT_STATUS(Api().timeOut(m_vi, milliseconds), VI_SUCCESS);
        ViUInt32 value = 12345;
        EXPECT_EQ(getAttribute(m_vi, VI_ATTR_TMO_VALUE, &value), VI_SUCCESS);
        EXPECT_EQ(value, static_cast<ViUInt32>(milliseconds));
    }
    dlclose(visa);
}

TEST_F(DriverSimTest, ResetOpensEveryRelayAndClearsErrors) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 20990), VI_SUCCESS);
    // Queues an error on purpose, so that the empty queue at the end shows that reset clears
    // errors as well as relays.
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    EXPECT_STATUS(Api().reset(m_vi), VI_SUCCESS);
    EXPECT_EQ(Closed("10005,20990"), "0,0");
    EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(DriverSimTest, DeviceClearSucceeds) {
    Open();
    EXPECT_STATUS(Api().dcl(m_vi), VI_SUCCESS);
    // A further exchange shows that the session still works after the device clear.
    ViInt16 value = 0;
    EXPECT_STATUS(Api().opc_Q(m_vi, &value), VI_SUCCESS);
    EXPECT_EQ(value, 1);
}

TEST_F(DriverSimTest, CloseEndsTheSession) {
    Open();
    const ViSession vi = m_vi;
    // Cleared before the close, because the test goes on to use the dead handle through its own
    // copy and TearDown must not close it again.
    m_vi = VI_NULL;
    EXPECT_STATUS(Api().close(vi), VI_SUCCESS);
    // A closed handle is refused with VISA's status for an invalid object, by close and by the
    // other calls alike.
    EXPECT_STATUS(Api().close(vi), VI_ERROR_INV_OBJECT);
    EXPECT_STATUS(Api().routClos(vi, 10005), VI_ERROR_INV_OBJECT);
}

TEST_F(DriverSimTest, InitClearsErrorsQueuedBefore) {
    // Puts an entry of code and message in the instrument's queue before the session exists, so
    // only init can have removed it.
    Switchbox()["instrument"]["errors"] = Json::array({Json::array({-310, "System error"})});
    Open();
    EXPECT_TRUE(DrainErrors().empty()) << "init sends *CLS";
}

TEST_F(DriverSimTest, SessionsKeepTheirOwnErrorDetection) {
    Open();
    const ViSession first = m_vi;
    ViSession second = VI_NULL;
    // Calls the driver directly, because Init() would overwrite m_vi and the first session could
    // no longer be closed.
    EXPECT_STATUS(Api().init(kSwitchbox, VI_TRUE, VI_FALSE, &second), VI_SUCCESS);
    EXPECT_NE(second, first);
    EXPECT_STATUS(Api().errorQueryDetect(first, VI_TRUE), VI_SUCCESS);
    // Both sessions talk to one instrument and so share its error queue, while the detection
    // switch belongs to the session. The bad channel sent through the second returns success and
    // leaves its error queued; the next call on the first is valid in itself but polls, finds that
    // error and reports it.
    EXPECT_STATUS(Api().routClos(second, 10300), VI_SUCCESS) << "detection is off on this one";
    EXPECT_STATUS(Api().routClos(first, 10005), KVQ7315S_INSTR_ERROR_DETECTED);
    EXPECT_STATUS(Api().close(second), VI_SUCCESS);
}

TEST_F(DriverSimTest, VisaStaysLoadedOnceLoaded) {
    Open();
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    m_vi = VI_NULL;
    // Points the driver at a path that does not exist. That the next Open() still works shows that
    // the library was not loaded anew after the last session closed.
    setenv(kVisaOverride, "/nonexistent/libvisa.so", 1);
    Open();
}

// ---- Error detection ----

TEST_F(DriverSimTest, ErrorDetectionOffLeavesTheErrorQueued) {
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10300), VI_SUCCESS);
    ViInt16 statusByte = 0;
    EXPECT_STATUS(Api().readStatusByte_Q(m_vi, &statusByte), VI_SUCCESS);
    EXPECT_EQ(statusByte & 0x04, 0x04);
    // The entry is still there after the serial poll: reading the status byte does not take
    // anything out of the queue.
    const auto errors = DrainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, -222);
}

TEST_F(DriverSimTest, ErrorDetectionOnReportsEachFailedOperation) {
    // "times" limits the fault to the first ROUT:OPEN message.
    AddFault({{"match", "ROUT:OPEN"},
              {"action", "error"},
              {"code", -310},
              {"message", "System error"},
              {"times", 1}});
    Open();
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10300), KVQ7315S_INSTR_ERROR_DETECTED);
    // Detection only polls and leaves the queue as it is, so the first error is still there when
    // this call adds its own. The drain below must therefore give both, in the order they arose.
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
    // Each of these queries still gets its usual answer, but an error is queued along with it.
    for (const char *match : {"ROUT:CLOS?", "ROUT:FUNC?", "SYST:CTYP?", "*IDN?"})
        AddFault({{"match", match}, {"action", "error"}, {"code", -310}, {"message", "Sys"}});
    // Opened without the identity query, so that the *IDN? fault first acts in revision_query
    // below.
    Open(VI_FALSE);
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    // The status alone tells of the queued error. The answer was read correctly and must reach the
    // caller, so each output is compared as well.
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
    // Several errors are queued by now. error_query returns the oldest with VI_SUCCESS, because it
    // does not poll afterwards; otherwise a caller emptying the queue would get an error status
    // for each entry but the last.
    ViInt32 code = 0;
    EXPECT_STATUS(Api().error_query(m_vi, &code, text.data()), VI_SUCCESS)
        << "reading the queue is not itself an error";
    EXPECT_EQ(code, -310);
}

// ---- Faults: time-outs, I/O errors, bad answers ----

TEST_F(DriverSimTest, TimeOutOnCloseIsVisasTimeOut) {
    AddFault({{"match", "ROUT:CLOS"}, {"action", "timeout"}});
    Open();
    // Detection is on to show that VISA's own failure is returned as it is and not replaced by the
    // status for a queued error.
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_ERROR_TMO);
}

TEST_F(DriverSimTest, TimeOutOnErrorQueryEndsTheQueueWithCodeZero) {
    AddFault({{"match", "SYST:ERR?"}, {"action", "timeout"}});
    Open();
    // Code and text are preset to values the driver must replace. A caller that loops until code 0
    // then stops even when the instrument no longer answers.
    ViInt32 code = -5;
    std::array<ViChar, KVQ7315S_TEXT_LEN> message{};
    std::strcpy(message.data(), kStale);
    EXPECT_STATUS(Api().error_query(m_vi, &code, message.data()), VI_ERROR_TMO);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(message.data(), "");
    EXPECT_STATUS(Api().dcl(m_vi), VI_SUCCESS);
}

TEST_F(DriverSimTest, IoErrorPassesThrough) {
    AddFault({{"match", "ROUT:CLOS"}, {"action", "io-error"}});
    AddFault({{"match", "ROUT:FUNC?"}, {"action", "io-error"}});
    Open();
    EXPECT_STATUS(Api().routClos(m_vi, 10005), VI_ERROR_IO);
    ViInt16 function = 9;
    EXPECT_STATUS(Api().routFunc_Q(m_vi, 1, &function), VI_ERROR_IO);
    // The output is set to 0 on an I/O error too, as it is for a missing card.
    EXPECT_EQ(function, 0);
}

// One call whose answer the bench replaces with `answer`: the status and the text output
// ("" when the call fails).
struct SAnswerCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other names of its suite.
    const char *name;
    const char *match;
    // A std::string, since two cases carry a zero byte and give the length themselves.
    // NulInsideFunction writes its literal in two pieces because "\02" in one piece would be read
    // as a single octal character.
    std::string answer;
    // Brings the different entry points to one shape, a session and one text output, so that a
    // single test body can check them all.
    std::function<ViStatus(ViSession, ViChar *)> call;
    ViStatus status;
    std::string output;
    std::size_t limit = KVQ7315S_TEXT_LEN; // bytes the call may write, zero included
};
// GoogleTest finds this by argument lookup and prints the name for a failed case, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SAnswerCase &c, std::ostream *os) {
    *os << c.name;
}

class DriverAnswerTest : public DriverSimTest, public testing::WithParamInterface<SAnswerCase> {};

// The bench replaces one answer and the test checks four things: the status, the text, that the
// text ends within the buffer the entry point was promised, and that the session is still in step.
// Number answers that do not parse give a bad-answer status; texts that are too long are cut and
// still succeed.
TEST_P(DriverAnswerTest, UntrustedAnswerGivesBoundedOutput) {
    const SAnswerCase &c = GetParam();
    AddFault({{"match", c.match}, {"action", "answer"}, {"text", c.answer}});
    // No identity query at init, as some cases replace the *IDN? answer and would already fail
    // there.
    Open(VI_FALSE);
    // One byte more than the largest buffer, so that output[c.limit] exists even for a limit of
    // kClosedListBuffer.
    std::array<ViChar, kClosedListBuffer + 1> output{};
    output.fill(kCanary);
    // Comes after the fill, so the buffer reads as "stale", a zero and then filler. A failing call
    // has to replace it by an empty text.
    std::strcpy(output.data(), kStale);
    EXPECT_STATUS(c.call(m_vi, output.data()), c.status);
    const auto end = std::find(output.begin(), output.begin() + c.limit, '\0');
    // Stops the test here, because the comparison below reads up to the first zero and would run
    // on past the limit without one.
    ASSERT_NE(end, output.begin() + c.limit) << "output not zero-terminated within its buffer";
    EXPECT_EQ(output[c.limit], kCanary) << "written beyond the buffer";
    EXPECT_EQ(std::string(output.data()), c.output);
    // The whole answer was read: the next exchange gets its own answer.
    ViInt16 complete = 0;
    // If part of a long answer were left unread, it would come back here in place of the 1.
    EXPECT_STATUS(Api().opc_Q(m_vi, &complete), VI_SUCCESS);
    EXPECT_EQ(complete, 1);
}

ViStatus CardType(ViSession vi, ViChar *out) {
    return Api().systCtyp_Q(vi, 1, out);
}
// Four channels, so the answer may take 8 bytes. FlagsRewritten turns "1, 0,1 ,0" into "1,0,1,0",
// which fills them exactly; the five flags of TooManyFlags would need 10 and are refused.
ViStatus ClosedList(ViSession vi, ViChar *out) {
    return Api().routClosList_Q(vi, "1(0000:0003)", out);
}
ViStatus Function(ViSession vi, ViChar *out) {
    // Preset to -1, so an output the driver did not write shows as "-1", while a failed call must
    // give "0".
    ViInt16 function = -1;
    const ViStatus status = Api().routFunc_Q(vi, 1, &function);
    std::snprintf(out, KVQ7315S_TEXT_LEN, "%d", function);
    return status;
}
ViStatus ErrorMessage(ViSession vi, ViChar *out) {
    // The code is dropped; the cases that use this wrapper compare only the text and the status.
    ViInt32 code = -1;
    return Api().error_query(vi, &code, out);
}
ViStatus SelfTest(ViSession vi, ViChar *out) {
    ViInt16 result = -1;
    return Api().self_test(vi, &result, out);
}
ViStatus Firmware(ViSession vi, ViChar *out) {
    // Only the firmware text is under test, but the driver refuses a null pointer for its own
    // revision, so this buffer has to be there.
    std::array<ViChar, KVQ7315S_TEXT_LEN> driverRev{};
    return Api().revision_query(vi, driverRev.data(), out);
}

// Far longer than any output buffer used here. The driver has to read all of it and hand on the
// first KVQ7315S_TEXT_LEN - 1 characters.
const std::string kLong = std::string(10000, 'A');
constexpr std::size_t kFourFlags = 8; // "1(0000:0003)": 4 flags, 3 commas, the zero

INSTANTIATE_TEST_SUITE_P(
    Answers, DriverAnswerTest,
    testing::Values(
        SAnswerCase{"GarbledFunction", "ROUT:FUNC?", "one", Function, KVQ7315S_ERROR_BAD_ANSWER,
                    "0"},
        SAnswerCase{"FunctionOutsideRangeIsPassedOn", "ROUT:FUNC?", "5", Function, VI_SUCCESS, "5"},
        SAnswerCase{"NulInsideFunction", "ROUT:FUNC?",
                    std::string("1\0"
                                "2",
                                3),
                    Function, KVQ7315S_ERROR_BAD_ANSWER, "0"},
        SAnswerCase{"FlagsRewritten", "ROUT:CLOS?", "1, 0,1 ,0", ClosedList, VI_SUCCESS, "1,0,1,0",
                    kFourFlags},
        SAnswerCase{"GarbledFlags", "ROUT:CLOS?", "1,0,2,0", ClosedList, KVQ7315S_ERROR_BAD_ANSWER,
                    "", kFourFlags},
        SAnswerCase{"TooManyFlags", "ROUT:CLOS?", "1,0,1,0,1", ClosedList,
                    KVQ7315S_ERROR_BAD_ANSWER, "", kFourFlags},
        SAnswerCase{"EmptyFlags", "ROUT:CLOS?", "", ClosedList, KVQ7315S_ERROR_BAD_ANSWER, "",
                    kFourFlags},
        SAnswerCase{"OverlongFlags", "ROUT:CLOS?", Repeated("1,", 5000) + "1", ClosedList,
                    KVQ7315S_ERROR_BAD_ANSWER, "", kFourFlags},
        SAnswerCase{"GarbledErrorEntry", "SYST:ERR?", "oops", ErrorMessage,
                    KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"OverlongErrorMessage", "SYST:ERR?", "-100,\"" + kLong + "\"", ErrorMessage,
                    VI_SUCCESS, kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"GarbledSelfTest", "*TST?", "PASSED", SelfTest, KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"IdentityWithoutFirmware", "*IDN?", "KORVANE-TELLMAR,SWITCHBOX", Firmware,
                    KVQ7315S_ERROR_BAD_ANSWER, ""},
        SAnswerCase{"OverlongFirmware", "*IDN?", "KORVANE-TELLMAR,SWITCHBOX,0," + kLong, Firmware,
                    VI_SUCCESS, kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"OverlongCardType", "SYST:CTYP?", kLong, CardType, VI_SUCCESS,
                    kLong.substr(0, KVQ7315S_TEXT_LEN - 1)},
        SAnswerCase{"NulInsideCardType", "SYST:CTYP?", std::string("KORVANE\0HIDDEN", 14), CardType,
                    VI_SUCCESS, "KORVANE"}),
    [](const testing::TestParamInfo<SAnswerCase> &info) { return std::string(info.param.name); });

// ---- The exchange of each entry point, from the simulator's trace ----

struct SExchangeCase {
    const char *name;
    std::function<ViStatus(ViSession)> call;
    // Lines in the form Trace() gives them. The raw strings matter: the \n in them is a backslash
    // and an n, as the trace writes it, and not a line feed.
    std::vector<std::string> exchange;
};
void PrintTo(const SExchangeCase &c, std::ostream *os) {
    *os << c.name;
}

class DriverExchangeTest : public DriverSimTest,
                           public testing::WithParamInterface<SExchangeCase> {};

TEST_P(DriverExchangeTest, SendsItsMessageReadsItsAnswerAndPolls) {
    // Must come before Open(), since the simulator takes up the log file with the next default
    // resource manager.
    TraceOn();
    Open(VI_FALSE);
    // With detection on, an instrument call ends with a serial poll, so the expected lists can
    // show which entry points poll and which, like error_query, timeOut and dcl, do not.
    EXPECT_STATUS(Api().errorQueryDetect(m_vi, VI_TRUE), VI_SUCCESS);
    const std::size_t before = Trace().size();
    EXPECT_STATUS(GetParam().call(m_vi), VI_SUCCESS);
    std::vector<std::string> calls = Trace();
    // Cuts off what init and the setup sent, leaving only the calls made by the entry point under
    // test.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(calls, GetParam().exchange);
}

// The case tables are built before any fixture exists and their lambdas capture nothing, so the
// outputs live here. These tests compare the exchange and not the values.
std::array<ViChar, kClosedListBuffer> g_out{};
ViInt16 g_value = 0;
ViInt32 g_code = 0;

INSTANTIATE_TEST_SUITE_P(
    Exchanges, DriverExchangeTest,
    testing::Values(
        SExchangeCase{"RoutClos",
                      [](ViSession vi) { return Api().routClos(vi, 10005); },
                      {R"(viWrite "ROUT:CLOS (@10005)\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutOpen",
                      [](ViSession vi) { return Api().routOpen(vi, 20990); },
                      {R"(viWrite "ROUT:OPEN (@20990)\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutOpenList",
                      [](ViSession vi) { return Api().routOpenList(vi, "1(0000:0994)"); },
                      {R"(viWrite "ROUT:OPEN (@1(0000:0994))\n")", "viReadSTB stb=0"}},
        SExchangeCase{
            "RoutClosListQ",
            [](ViSession vi) { return Api().routClosList_Q(vi, "1(0990:0994)", g_out.data()); },
            {R"(viWrite "ROUT:CLOS? (@1(0990:0994))\n")", R"(viRead "0,0,0,0,0\n")",
             "viReadSTB stb=0"}},
        SExchangeCase{"RoutFunc",
                      [](ViSession vi) { return Api().routFunc(vi, 2, 3); },
                      {R"(viWrite "ROUT:FUNC 2,3\n")", "viReadSTB stb=0"}},
        SExchangeCase{"RoutFuncQ",
                      [](ViSession vi) { return Api().routFunc_Q(vi, 2, &g_value); },
                      {R"(viWrite "ROUT:FUNC? 2\n")", R"(viRead "2\n")", "viReadSTB stb=0"}},
        SExchangeCase{"SystCtypQ",
                      [](ViSession vi) { return Api().systCtyp_Q(vi, 2, g_out.data()); },
                      {R"(viWrite "SYST:CTYP? 2\n")",
                       R"(viRead "KORVANE-TELLMAR,Q7315A,0,A.10.00\n")", "viReadSTB stb=0"}},
        SExchangeCase{"ErrorQueryDoesNotPoll",
                      [](ViSession vi) { return Api().error_query(vi, &g_code, g_out.data()); },
                      {R"(viWrite "SYST:ERR?\n")", R"(viRead "0,\"No error\"\n")"}},
        SExchangeCase{"SelfTest",
                      [](ViSession vi) { return Api().self_test(vi, &g_value, g_out.data()); },
                      {R"(viWrite "*TST?\n")", R"(viRead "0\n")", "viReadSTB stb=0"}},
        SExchangeCase{"OpcQ",
                      [](ViSession vi) { return Api().opc_Q(vi, &g_value); },
                      {R"(viWrite "*OPC?\n")", R"(viRead "1\n")", "viReadSTB stb=0"}},
        SExchangeCase{"ReadStatusByteQIsOneSerialPoll",
                      [](ViSession vi) { return Api().readStatusByte_Q(vi, &g_value); },
                      {"viReadSTB stb=0"}},
        SExchangeCase{
            "RevisionQuery",
            [](ViSession vi) { return Api().revision_query(vi, g_out.data(), g_out.data() + 256); },
            {R"(viWrite "*IDN?\n")", R"(viRead "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n")",
             "viReadSTB stb=0"}},
        SExchangeCase{"Reset",
                      [](ViSession vi) { return Api().reset(vi); },
                      {R"(viWrite "*RST\n")", R"(viWrite "*CLS\n")", "viReadSTB stb=0"}},
        SExchangeCase{"TimeOut",
                      [](ViSession vi) { return Api().timeOut(vi, 2000); },
                      {"viSetAttribute VI_ATTR_TMO_VALUE:=2000"}},
        SExchangeCase{"Dcl", [](ViSession vi) { return Api().dcl(vi); }, {"viClear"}}),
    [](const testing::TestParamInfo<SExchangeCase> &info) { return std::string(info.param.name); });

TEST_F(DriverSimTest, InitIdentifiesResetsAndClearsCloseClosesBoth) {
    TraceOn();
    Open(VI_TRUE, VI_TRUE);
    EXPECT_STATUS(Api().close(m_vi), VI_SUCCESS);
    m_vi = VI_NULL;
    std::vector<std::string> calls = Trace();
    // Only the place of viOpen in the sequence is compared, so its detail is dropped.
    for (std::string &call : calls)
        if (call.rfind("viOpen ", 0) == 0)
            call = "viOpen";
    // Identity first, so that an instrument of another kind is neither reset nor cleared. The two
    // viClose calls are for the session and for the resource manager, both opened by init. There
    // is no serial poll, as detection starts switched off.
    EXPECT_EQ(calls, (std::vector<std::string>{"viOpenDefaultRM", "viOpen", R"(viWrite "*IDN?\n")",
                                               R"(viRead "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n")",
                                               R"(viWrite "*RST\n")", R"(viWrite "*CLS\n")",
                                               "viClose", "viClose"}));
}

TEST_F(DriverSimTest, RefusedArgumentsSendNothing) {
    TraceOn();
    Open(VI_FALSE);
    const std::size_t before = Trace().size();
    // The list is placed between "(@" and ")" in the message, so a text with its own bracket and
    // line feed could end the message and start another command. The driver has to refuse it
    // before it writes anything, which the unchanged trace length shows.
    EXPECT_STATUS(Api().routOpenList(m_vi, "10005)\n*RST\nROUT:CLOS (@10006"), VI_ERROR_PARAMETER2);
    EXPECT_STATUS(Api().routClosList_Q(m_vi, "10005);*RST;ROUT:CLOS? (@10006", g_out.data()),
                  VI_ERROR_PARAMETER2);
    EXPECT_STATUS(Api().routFunc(m_vi, 1, 9), VI_ERROR_PARAMETER3);
    EXPECT_EQ(Trace().size(), before);
}

// ---- Parameter errors ----

struct SParameterCase {
    const char *name;
    // Receives the fixture's open session. The init cases ignore it and bring their own arguments.
    std::function<ViStatus(ViSession)> call;
    ViStatus status;
};
void PrintTo(const SParameterCase &c, std::ostream *os) {
    *os << c.name;
}

class DriverParameterTest : public DriverSimTest,
                            public testing::WithParamInterface<SParameterCase> {};

// Checks the status and then that nothing happened: no error queued and no relay of card 1 closed.
// The second part catches a call that returns the right status but sends its message all the same.
TEST_P(DriverParameterTest, ArgumentOutOfRangeIsRefused) {
    Open(VI_FALSE);
    EXPECT_STATUS(GetParam().call(m_vi), GetParam().status);
    EXPECT_TRUE(DrainErrors().empty()) << "a refused call must not reach the instrument";
    // A '1' anywhere in the answer would be a closed relay. Two queries are needed because 256
    // channels is the most one query may ask for, and the bus relays come on top.
    EXPECT_EQ(Closed("1(0000:0255)").find('1'), std::string::npos);
    EXPECT_EQ(Closed("1(0990:0994)").find('1'), std::string::npos);
}

std::array<ViChar, kClosedListBuffer> g_text{};
ViInt16 g_short = 0;
ViInt32 g_long = 0;
// Output for the init cases, kept apart from m_vi so that the fixture's session is not
// overwritten.
ViSession g_session = 0;

INSTANTIATE_TEST_SUITE_P(
    Parameters, DriverParameterTest,
    testing::Values(
        SParameterCase{"InitNullName",
                       [](ViSession) { return Api().init(nullptr, 0, 0, &g_session); },
                       VI_ERROR_PARAMETER1},
        SParameterCase{"InitIdQuery2",
                       [](ViSession) { return Api().init(kSwitchbox, 2, 0, &g_session); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"InitReset2",
                       [](ViSession) { return Api().init(kSwitchbox, 0, 2, &g_session); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"InitNullSession",
                       [](ViSession) { return Api().init(kSwitchbox, 0, 0, nullptr); },
                       VI_ERROR_PARAMETER4},
        SParameterCase{"TimeOutNegative", [](ViSession vi) { return Api().timeOut(vi, -1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"ErrorQueryDetect2",
                       [](ViSession vi) { return Api().errorQueryDetect(vi, 2); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncCard0", [](ViSession vi) { return Api().routFunc(vi, 0, 1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncCard100", [](ViSession vi) { return Api().routFunc(vi, 100, 1); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncFunction5", [](ViSession vi) { return Api().routFunc(vi, 1, 5); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"RoutFuncFunctionNegative",
                       [](ViSession vi) { return Api().routFunc(vi, 1, -1); }, VI_ERROR_PARAMETER3},
        SParameterCase{"RoutFuncQCard0",
                       [](ViSession vi) { return Api().routFunc_Q(vi, 0, &g_short); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutFuncQNullFunction",
                       [](ViSession vi) { return Api().routFunc_Q(vi, 1, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"RoutClosBelowCard1", [](ViSession vi) { return Api().routClos(vi, 9999); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutClosBeyondCard99",
                       [](ViSession vi) { return Api().routClos(vi, 1000000); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenNegative", [](ViSession vi) { return Api().routOpen(vi, -10005); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListNull",
                       [](ViSession vi) { return Api().routOpenList(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListEmpty", [](ViSession vi) { return Api().routOpenList(vi, ""); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutOpenListLineFeedInjection",
            [](ViSession vi) { return Api().routOpenList(vi, "10005)\nROUT:CLOS (@10006"); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutOpenListSemicolonInjection",
            [](ViSession vi) { return Api().routOpenList(vi, "10005);:ROUT:CLOS (@10006"); },
            VI_ERROR_PARAMETER2},
        SParameterCase{"RoutOpenListTooLong",
                       [](ViSession vi) {
                           // One character more than the longest list allowed, and digits only, so
                           // no forbidden character is involved. The temporary string lives until
                           // the call has returned, which keeps the pointer from c_str() valid.
                           return Api().routOpenList(
                               vi, std::string(KVQ7315S_MAX_LIST_LENGTH + 1, '1').c_str());
                       },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQNullList",
            [](ViSession vi) { return Api().routClosList_Q(vi, nullptr, g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQBracketInjection",
            [](ViSession vi) { return Api().routClosList_Q(vi, "10005),(@10006", g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RoutClosListQMoreThan256Channels",
            [](ViSession vi) { return Api().routClosList_Q(vi, "1(0000:0994)", g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{"RoutClosListQNullBuffer",
                       [](ViSession vi) { return Api().routClosList_Q(vi, "10005", nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"SystCtypQCard0",
                       [](ViSession vi) { return Api().systCtyp_Q(vi, 0, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"SystCtypQNullBuffer",
                       [](ViSession vi) { return Api().systCtyp_Q(vi, 1, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"ErrorQueryNullCode",
                       [](ViSession vi) { return Api().error_query(vi, nullptr, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"ErrorQueryNullMessage",
                       [](ViSession vi) { return Api().error_query(vi, &g_long, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"SelfTestNullResult",
                       [](ViSession vi) { return Api().self_test(vi, nullptr, g_text.data()); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"SelfTestNullMessage",
                       [](ViSession vi) { return Api().self_test(vi, &g_short, nullptr); },
                       VI_ERROR_PARAMETER3},
        SParameterCase{"ReadStatusByteNull",
                       [](ViSession vi) { return Api().readStatusByte_Q(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{"OpcNull", [](ViSession vi) { return Api().opc_Q(vi, nullptr); },
                       VI_ERROR_PARAMETER2},
        SParameterCase{
            "RevisionNullDriverRev",
            [](ViSession vi) { return Api().revision_query(vi, nullptr, g_text.data()); },
            VI_ERROR_PARAMETER2},
        SParameterCase{
            "RevisionNullInstrRev",
            [](ViSession vi) { return Api().revision_query(vi, g_text.data(), nullptr); },
            VI_ERROR_PARAMETER3},
        SParameterCase{"ErrorMessageNullBuffer",
                       [](ViSession vi) { return Api().error_message(vi, VI_ERROR_TMO, nullptr); },
                       VI_ERROR_PARAMETER3}),
    [](const testing::TestParamInfo<SParameterCase> &info) {
        return std::string(info.param.name);
    });

// ---- Init failures leave nothing open ----

// The simulator reads SIMVISA_BENCH again only while no resource manager is open: an init
// after a failed one sees a new bench only if the failed init closed everything.
struct SInitFailureCase {
    const char *name;
    // Changes the bench before init. ResourceNotFound leaves it as it is and asks for a resource
    // name the bench does not have.
    std::function<void(Json &)> fault;
    const char *resource;
    ViStatus status;
};
void PrintTo(const SInitFailureCase &c, std::ostream *os) {
    *os << c.name;
}

class DriverInitFailureTest : public DriverSimTest,
                              public testing::WithParamInterface<SInitFailureCase> {};

TEST_P(DriverInitFailureTest, FailedInitLeavesNothingOpen) {
    const SInitFailureCase &c = GetParam();
    // Copied before the fault goes in, so that the second init runs on the bench without it.
    const Json good = m_bench;
    c.fault(m_bench);
    // A value no failed init may leave behind: the driver has to set the handle to VI_NULL itself.
    // Init() is not used here because it clears the handle beforehand and would hide a driver that
    // does not.
    ViSession vi = 0xDEAD;
    UseBench(m_bench);
    // Asks for identity query and reset, so that init goes through *IDN?, *RST and *CLS and a
    // fault on any of them is met.
    EXPECT_STATUS(Api().init(c.resource, VI_TRUE, VI_TRUE, &vi), c.status);
    EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL));
    m_bench = good;
    Open();
}

// A free function, because the lambdas in the case table are given the bench but have no fixture
// whose AddFault they could call.
void AddFaultTo(Json &bench, Json fault) {
    bench["resources"][0]["faults"].push_back(fault);
}

INSTANTIATE_TEST_SUITE_P(
    InitFailures, DriverInitFailureTest,
    testing::Values(SInitFailureCase{"ResourceNotFound", [](Json &) {}, "GPIB0::9::INSTR",
                                     VI_ERROR_RSRC_NFOUND},
                    SInitFailureCase{"OpenFails",
                                     [](Json &b) {
                                         // This fault has no "match", as it acts on the opening of
                                         // the resource and not on a message.
                                         AddFaultTo(b, {{"action", "open-fails"}});
                                     },
                                     kSwitchbox, VI_ERROR_RSRC_NFOUND},
                    SInitFailureCase{"IdentityTimesOut",
                                     [](Json &b) {
                                         AddFaultTo(b, {{"match", "*IDN?"}, {"action", "timeout"}});
                                     },
                                     kSwitchbox, VI_ERROR_TMO},
                    SInitFailureCase{"ResetFails",
                                     [](Json &b) {
                                         AddFaultTo(b, {{"match", "*RST"}, {"action", "io-error"}});
                                     },
                                     kSwitchbox, VI_ERROR_IO},
                    SInitFailureCase{"ClearStatusFails",
                                     [](Json &b) {
                                         // The last message of init. By now the session is open,
                                         // identified and reset, and init must still close it and
                                         // return VI_NULL.
                                         AddFaultTo(b, {{"match", "*CLS"}, {"action", "io-error"}});
                                     },
                                     kSwitchbox, VI_ERROR_IO},
                    SInitFailureCase{"NotASwitchbox",
                                     [](Json &b) {
                                         // The second field still reads SWITCHBOX, so finding that
                                         // word alone must not satisfy the identity query.
                                         b["resources"][0]["instrument"]["idn"] =
                                             "ACME,SWITCHBOX,1,1.0";
                                     },
                                     kSwitchbox, VI_ERROR_FAIL_ID_QUERY}),
    [](const testing::TestParamInfo<SInitFailureCase> &info) {
        return std::string(info.param.name);
    });

// ---- Status texts and exports ----

TEST_F(DriverSimTest, EveryStatusTheDriverReturnsHasAText) {
    Open();
    const ViStatus statuses[] = {VI_SUCCESS,
                                 VI_ERROR_PARAMETER1,
                                 VI_ERROR_PARAMETER2,
                                 VI_ERROR_PARAMETER3,
                                 VI_ERROR_PARAMETER4,
                                 VI_ERROR_FAIL_ID_QUERY,
                                 KVQ7315S_ERROR_NO_CARD,
                                 KVQ7315S_INSTR_ERROR_DETECTED,
                                 KVQ7315S_ERROR_BAD_ANSWER,
                                 KVQ7315S_ERROR_NO_VISA,
                                 KVQ7315S_ERROR_VISA_INCOMPLETE,
                                 VI_ERROR_TMO,
                                 VI_ERROR_IO,
                                 VI_ERROR_INV_OBJECT,
                                 VI_ERROR_RSRC_NFOUND,
                                 VI_ERROR_ALLOC,
                                 VI_ERROR_SYSTEM_ERROR};
    // Asked with and without a session, because after a failed init the caller has only VI_NULL
    // and still needs the text of the status.
    for (const ViSession vi : {m_vi, static_cast<ViSession>(VI_NULL)}) {
        for (const ViStatus status : statuses) {
            std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
            text.fill(kCanary);
            EXPECT_STATUS(Api().error_message(vi, status, text.data()), VI_SUCCESS)
                << StatusName(status);
            // Ends the test if the text has no zero, since the comparisons below read up to it.
            ASSERT_NE(std::find(text.begin(), text.end(), '\0'), text.end());
            EXPECT_STRNE(text.data(), "") << StatusName(status);
            EXPECT_EQ(std::string(text.data()).find("Unknown status"), std::string::npos)
                << StatusName(status) << ": " << text.data();
        }
    }
}

TEST_F(DriverSimTest, VisaStatusTextsComeFromVisa) {
    Open();
    // Gives the library the driver already uses, so its texts can be fetched past the driver and
    // compared with what the driver passes on.
    void *visa = dlopen(kSimVisa, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(visa, nullptr) << dlerror();
    const auto statusDesc = reinterpret_cast<ViStatusDescFn>(dlsym(visa, "viStatusDesc"));
    ASSERT_NE(statusDesc, nullptr);
    std::array<ViChar, KVQ7315S_TEXT_LEN> fromVisa{};
    std::array<ViChar, KVQ7315S_TEXT_LEN> fromDriver{};
    ASSERT_EQ(statusDesc(m_vi, VI_ERROR_TMO, fromVisa.data()), VI_SUCCESS);
    EXPECT_STATUS(Api().error_message(m_vi, VI_ERROR_TMO, fromDriver.data()), VI_SUCCESS);
    EXPECT_STREQ(fromDriver.data(), fromVisa.data());
    // The driver's own statuses keep the driver's texts.
    EXPECT_STATUS(Api().error_message(m_vi, KVQ7315S_ERROR_NO_CARD, fromDriver.data()), VI_SUCCESS);
    EXPECT_STREQ(fromDriver.data(), "No card with this number");
    dlclose(visa);
}

TEST_F(DriverSimTest, UnknownStatusIsNamedWithAWarning) {
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    // The number is above the range of a signed 32-bit status, hence the cast. It stands for no
    // status listed above, so the driver returns a warning and puts the value in hexadecimal into
    // the text. No session is opened for this.
    EXPECT_STATUS(Api().error_message(VI_NULL, static_cast<ViStatus>(0xBFFC0ABCu), text.data()),
                  VI_WARN_UNKNOWN_STATUS);
    EXPECT_NE(std::string(text.data()).find("0xBFFC0ABC"), std::string::npos) << text.data();
}

TEST_F(DriverSimTest, LibraryExportsOnlyTheEntryPoints) {
    const CSharedLibrary &driver = Api().Library();
    // These are mangled names of the driver's internal functions, which spell out namespace, class
    // and parameters. If one of them is renamed or its parameters change, its entry here has to
    // follow, because a name that no longer exists also resolves to null.
    for (const char *hidden :
         {"_ZN8kvq7315s7CDriver8InstanceEv", "_ZN14CSharedLibrary6UnloadEv",
          "_ZN8kvq7315s12CVisaLibrary4LoadEv",
          "_ZN8kvq7315s6answer5FlagsESt17basic_string_viewIcSt11char_traitsIcEEm"})
        EXPECT_EQ(driver.Resolve(hidden), nullptr) << hidden << " is exported";
}

} // namespace
