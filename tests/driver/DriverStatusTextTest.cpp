// Status texts, and the library's exports.
#include "tests/driver/DriverSimFixture.h"

#include <algorithm>
#include <array>
#include <dlfcn.h>
#include <string>

namespace {

// Each status is asked for twice, once with the open session and once with VI_NULL, so a text may
// not depend on a session being open.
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
    for (const ViSession vi : {m_vi, static_cast<ViSession>(VI_NULL)}) {
        for (const ViStatus status : statuses) {
            std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
            // The canary overwrites the zeroes of the initialisation. Without it the search for a
            // terminator below would succeed even if the driver had written nothing.
            text.fill(kCanary);
            EXPECT_STATUS(Api().error_message(vi, status, text.data()), VI_SUCCESS)
                << StatusName(status);
            // This is an ASSERT because the checks after it read the buffer as a C string and
            // would run past its end without a terminator.
            ASSERT_NE(std::find(text.begin(), text.end(), '\0'), text.end());
            EXPECT_STRNE(text.data(), "") << StatusName(status);
            EXPECT_EQ(std::string(text.data()).find("Unknown status"), std::string::npos)
                << StatusName(status) << ": " << text.data();
        }
    }
}

TEST_F(DriverSimTest, VisaStatusTextsComeFromVisa) {
    Open();
    // For a library that is already loaded, dlopen returns the same copy with its reference count
    // raised, and the dlclose at the end gives back just that reference.
    void *visa = dlopen(kSimVisa, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(visa, nullptr) << dlerror();
    const auto statusDesc = reinterpret_cast<ViStatusDescFn>(dlsym(visa, "viStatusDesc"));
    ASSERT_NE(statusDesc, nullptr);
    std::array<ViChar, KVQ7315S_TEXT_LEN> fromVisa{};
    std::array<ViChar, KVQ7315S_TEXT_LEN> fromDriver{};
    // The driver's session handle goes straight to VISA's own function here, and the text it
    // writes is the one the driver must repeat word for word.
    ASSERT_EQ(statusDesc(m_vi, VI_ERROR_TMO, fromVisa.data()), VI_SUCCESS);
    EXPECT_STATUS(Api().error_message(m_vi, VI_ERROR_TMO, fromDriver.data()), VI_SUCCESS);
    EXPECT_STREQ(fromDriver.data(), fromVisa.data());
    // The driver's own statuses keep the driver's texts.
    EXPECT_STATUS(Api().error_message(m_vi, KVQ7315S_ERROR_NO_CARD, fromDriver.data()), VI_SUCCESS);
    EXPECT_STREQ(fromDriver.data(), "No card with this number");
    dlclose(visa);
}

// No session is opened first. The number has its top bit set, so as a signed ViStatus it is
// negative, an error code. The call must answer with a warning and still fill the buffer, with the
// number in upper-case hexadecimal.
TEST_F(DriverSimTest, UnknownStatusIsNamedWithAWarning) {
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    EXPECT_STATUS(Api().error_message(VI_NULL, static_cast<ViStatus>(0xBFFC0ABCu), text.data()),
                  VI_WARN_UNKNOWN_STATUS);
    EXPECT_NE(std::string(text.data()).find("0xBFFC0ABC"), std::string::npos) << text.data();
}

// The strings are mangled C++ names, which encode namespace, class and parameter types. They have
// to follow the functions they stand for, since a name that exists nowhere also resolves to null.
TEST_F(DriverSimTest, LibraryExportsOnlyTheEntryPoints) {
    const CSharedLibrary &driver = Api().Library();
    for (const char *hidden :
         {"_ZN8kvq7315s7CDriver8InstanceEv", "_ZN14CSharedLibrary6UnloadEv",
          "_ZN8kvq7315s12CVisaLibrary4LoadEv",
          "_ZN8kvq7315s6answer5FlagsESt17basic_string_viewIcSt11char_traitsIcEEm"})
        EXPECT_EQ(driver.Resolve(hidden), nullptr) << hidden << " is exported";
}

} // namespace
