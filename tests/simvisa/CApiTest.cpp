// The C API through the real shared library, loaded the way clients load it.
#include "simvisa/SimVisaApi.h"
#include "visa/visa.h"

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kLibrary = std::string(SFP_BIN_DIR) + "/libsimvisa.so";
const std::string kBenches = SFP_TEST_BENCHES;

// Checked for presence only. Other functions, such as viEnableEvent, are resolved in the last
// test, so this is not the full set of exports.
constexpr std::array kExported = {
    "viOpenDefaultRM", "viFindRsrc",     "viFindNext",     "viOpen",          "viClose",
    "viGetAttribute",  "viSetAttribute", "viWrite",        "viRead",          "viClear",
    "viReadSTB",       "viParseRsrc",    "viParseRsrcEx",  "viStatusDesc",    "viFlush",
    "viLock",          "viUnlock",       "viDisableEvent", "viDiscardEvents", "simvisa_reset",
};

// Loads the library anew for each test and reaches it only through pointers looked up by name, so
// a function that is not exported shows up as a failed lookup.
class CApi : public testing::Test {
protected:
    void SetUp() override {
        // Cleared first, because a value from the shell or from an earlier test in the same
        // process would otherwise choose the bench; the test that sets SIMVISA_BENCH does not
        // unset it.
        unsetenv("SIMVISA_BENCH");
        unsetenv("SIMVISA_LOG");
        // RTLD_NOW makes an unresolved function fail here instead of at its first call, and
        // RTLD_LOCAL keeps the library's symbols out of later global lookups.
        m_handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A fatal failure in SetUp skips the test body but TearDown still runs, hence the null
        // checks there.
        ASSERT_NE(m_handle, nullptr) << dlerror();
        Resolve("viOpenDefaultRM", m_openDefaultRM);
        Resolve("viFindRsrc", m_findRsrc);
        Resolve("viFindNext", m_findNext);
        Resolve("viOpen", m_open);
        Resolve("viClose", m_close);
        Resolve("viGetAttribute", m_getAttribute);
        Resolve("viWrite", m_write);
        Resolve("viRead", m_read);
        Resolve("viReadSTB", m_readStb);
        Resolve("simvisa_reset", m_reset);
    }

    void TearDown() override {
        // The reset must come before dlclose, since the pointer leads into the library being
        // unloaded.
        if (m_reset != nullptr)
            m_reset();
        if (m_handle != nullptr)
            dlclose(m_handle);
    }

    // The type comes from the variable passed in, and dlsym cannot verify it, so each pointer's
    // declared type has to agree with the exported function.
    template <typename Fn> void Resolve(const char *name, Fn &fn) {
        fn = reinterpret_cast<Fn>(dlsym(m_handle, name));
        ASSERT_NE(fn, nullptr) << name;
    }

    ViStatus Write(ViSession vi, const std::string &message) {
        ViUInt32 written = 0;
        const ViStatus status = m_write(vi, reinterpret_cast<const ViByte *>(message.data()),
                                        static_cast<ViUInt32>(message.size()), &written);
        // An error may come with any count, but a success or warning must have taken the whole
        // message. The status is returned so that callers can expect failures too.
        EXPECT_EQ(status < VI_SUCCESS || written == message.size(), true);
        return status;
    }

    // Makes a single read of at most 256 bytes that must finish with VI_SUCCESS, so it suits short
    // replies only. The result is cut by the returned count and keeps the reply's line feed.
    std::string Query(ViSession vi, const std::string &message) {
        EXPECT_EQ(Write(vi, message), VI_SUCCESS);
        std::array<ViByte, 256> buffer{};
        ViUInt32 count = 0;
        EXPECT_EQ(m_read(vi, buffer.data(), buffer.size(), &count), VI_SUCCESS);
        return std::string(reinterpret_cast<const char *>(buffer.data()), count);
    }

    void *m_handle = nullptr;
    ViOpenDefaultRMFn m_openDefaultRM = nullptr;
    ViFindRsrcFn m_findRsrc = nullptr;
    ViFindNextFn m_findNext = nullptr;
    ViOpenFn m_open = nullptr;
    ViCloseFn m_close = nullptr;
    ViGetAttributeFn m_getAttribute = nullptr;
    ViWriteFn m_write = nullptr;
    ViReadFn m_read = nullptr;
    ViReadSTBFn m_readStb = nullptr;
    SimvisaResetFn m_reset = nullptr;
};

TEST_F(CApi, ExportsTheVisaFunctionsAndHidesEverythingElse) {
    for (const char *name : kExported)
        EXPECT_NE(dlsym(m_handle, name), nullptr) << name;
    // The simulator's classes stay inside the library.
    EXPECT_EQ(dlsym(m_handle, "_ZN7simvisa8CSimVisa13OpenDefaultRMEPj"), nullptr);
    // These are mangled C++ names, which encode the namespace, class, method and parameters. They
    // must follow any change of signature, or the lookup would fail merely because the name no
    // longer exists.
    EXPECT_EQ(dlsym(m_handle, "_ZN7simvisa6CBench7BuiltInEv"), nullptr);
}

TEST_F(CApi, TalksToTheDefaultSwitchbox) {
    ViSession rm = VI_NULL;
    ASSERT_EQ(m_openDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, VI_FIND_BUFLEN> name{};
    ASSERT_EQ(m_findRsrc(rm, "?*INSTR", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(name.data(), "GPIB-VXI0::72::INSTR");
    EXPECT_EQ(m_close(list), VI_SUCCESS);

    ViSession vi = VI_NULL;
    ASSERT_EQ(m_open(rm, name.data(), VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    // The second element is a guard: a write wider than ViUInt16 would spill over and change its
    // 0xAAAA.
    std::array<ViUInt16, 2> values{0xAAAA, 0xAAAA};
    EXPECT_EQ(m_getAttribute(vi, VI_ATTR_MANF_ID, values.data()), VI_SUCCESS);
    EXPECT_EQ(values[0], 2741);
    EXPECT_EQ(values[1], 0xAAAA); // two bytes written, no more
    EXPECT_EQ(m_getAttribute(vi, VI_ATTR_MODEL_CODE, values.data()), VI_SUCCESS);
    EXPECT_EQ(values[0], 1627);

    EXPECT_EQ(Query(vi, "*IDN?"), "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00\n");
    EXPECT_EQ(Write(vi, "ROUT:CLOS (@10005)\n"), VI_SUCCESS);
    // The reply has one digit per listed channel, in order: 10005 was just closed and gives 1,
    // 10006 was left alone and gives 0.
    EXPECT_EQ(Query(vi, "ROUT:CLOS? (@10005,10006)\n"), "1,0\n");
    // Starts as nonzero so that the 0 expected below proves the call stored a value.
    ViUInt16 stb = 0xFFFF;
    EXPECT_EQ(m_readStb(vi, &stb), VI_SUCCESS);
    EXPECT_EQ(stb, 0);
    EXPECT_EQ(m_close(rm), VI_SUCCESS);
    // Closing the manager also closed the session opened through it, so its handle is no longer
    // valid.
    EXPECT_EQ(m_close(vi), VI_ERROR_INV_OBJECT);
}

TEST_F(CApi, ReadsTheBenchNamedBySimvisaBench) {
    // Set after SetUp cleared it and before the manager opens, which is when the bench is chosen.
    setenv("SIMVISA_BENCH", (kBenches + "/gpib-and-gpib-vxi.json").c_str(), 1);
    ViSession rm = VI_NULL;
    ASSERT_EQ(m_openDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, VI_FIND_BUFLEN> name{};
    ASSERT_EQ(m_findRsrc(rm, "?*INSTR", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(name.data(), "GPIB0::9::INSTR");
    ASSERT_EQ(m_findNext(list, name.data()), VI_SUCCESS);
    EXPECT_STREQ(name.data(), "GPIB-VXI0::72::INSTR");

    // After a reset the next manager reads the bench that is asked for then.
    m_reset();
    setenv("SIMVISA_BENCH", (kBenches + "/vxi-switchbox.json").c_str(), 1);
    ASSERT_EQ(m_openDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(m_findRsrc(rm, "?*INSTR", &list, &count, name.data()), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(name.data(), "VXI0::72::INSTR");
}

// Functions the simulated instruments have no use for: each is there,
// refuses a session with VI_ERROR_NSUP_OPER and anything else with
// VI_ERROR_INV_OBJECT, and leaves its outputs cleared.
TEST_F(CApi, OperationsWithoutUseAnswerNotSupported) {
    ViSession rm = VI_NULL;
    ASSERT_EQ(m_openDefaultRM(&rm), VI_SUCCESS);
    ViSession vi = VI_NULL;
    ASSERT_EQ(m_open(rm, "GPIB-VXI0::72::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    // decltype only takes the type from the header's declaration and never uses the function
    // itself, so the test need not link against the library.
    decltype(&viEnableEvent) enableEvent = nullptr;
    decltype(&viWaitOnEvent) waitOnEvent = nullptr;
    decltype(&viIn16) in16 = nullptr;
    decltype(&viMemAlloc) memAlloc = nullptr;
    decltype(&viGpibCommand) gpibCommand = nullptr;
    decltype(&viPeek32) peek32 = nullptr;
    Resolve("viEnableEvent", enableEvent);
    Resolve("viWaitOnEvent", waitOnEvent);
    Resolve("viIn16", in16);
    Resolve("viMemAlloc", memAlloc);
    Resolve("viGpibCommand", gpibCommand);
    Resolve("viPeek32", peek32);
    // The manager's session must be refused just like an instrument's, while 0xDEAD stands for a
    // handle that was not opened.
    for (const ViSession object : {vi, rm, static_cast<ViSession>(0xDEAD)}) {
        const ViStatus expected = object == 0xDEAD ? VI_ERROR_INV_OBJECT : VI_ERROR_NSUP_OPER;
        EXPECT_EQ(enableEvent(object, 0x3FFF200Bu, 1, 0), expected);
        // Outputs start at 7 so that a cleared 0 can be told from one left untouched.
        ViEventType type = 7;
        ViEvent context = 7;
        EXPECT_EQ(waitOnEvent(object, VI_ALL_ENABLED_EVENTS, 0, &type, &context), expected);
        EXPECT_EQ(type, 0u);
        EXPECT_EQ(context, 0u);
        ViUInt16 value = 7;
        EXPECT_EQ(in16(object, 1, 0x10, &value), expected);
        EXPECT_EQ(value, 0u);
        ViBusAddress offset = 7;
        EXPECT_EQ(memAlloc(object, 64, &offset), expected);
        EXPECT_EQ(offset, 0u);
        ViUInt32 written = 7;
        EXPECT_EQ(gpibCommand(object, reinterpret_cast<const ViByte *>("?"), 1, &written),
                  expected);
        EXPECT_EQ(written, 0u);
        ViUInt32 peeked = 7;
        // viPeek32 returns nothing, so its cleared output is all there is to check.
        peek32(object, nullptr, &peeked);
        EXPECT_EQ(peeked, 0u);
    }
    EXPECT_EQ(enableEvent(vi, 0x3FFF200Bu, 1, 0), VI_ERROR_NSUP_OPER); // null outputs are fine
    EXPECT_EQ(waitOnEvent(vi, VI_ALL_ENABLED_EVENTS, 0, nullptr, nullptr), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(m_close(rm), VI_SUCCESS);
}

} // namespace
