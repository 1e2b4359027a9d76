// kvq7315s_init when the VISA library cannot be used: missing, not a library, named by a
// relative path, or lacking a function. Init must fail with a status and a message, open
// nothing and call nothing. No case here lets a VISA load, so they run in any order; the
// one that does runs in a child process.
#include "tests/driver/LoadedDriver.h"
#include "tests/visa/PlantedFolder.h"

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *kVisaOverride = "SFP_VISA_LIBRARY";
constexpr const char *kResource = "GPIB-VXI0::72::INSTR";
constexpr ViSession kNotWritten = 0xDEADu;

class VisaLoadingTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_api = CLoadedDriver::Get(error);
        ASSERT_NE(m_api, nullptr) << error;
    }
    void TearDown() override { unsetenv(kVisaOverride); }

    // Init with SFP_VISA_LIBRARY set to `visa`: expects the status and no session.
    void ExpectInitFails(const std::string &visa, ViStatus expected, const std::string &why) {
        setenv(kVisaOverride, visa.c_str(), 1);
        ViSession vi = kNotWritten;
        const ViStatus status = m_api->init(kResource, VI_FALSE, VI_FALSE, &vi);
        EXPECT_EQ(StatusName(status), StatusName(expected)) << m_api->Message(status);
        EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL)) << "no session after a failed init";
        const std::string message = m_api->Message(status);
        EXPECT_NE(message.find("VISA library"), std::string::npos) << message;
        EXPECT_NE(message.find(why), std::string::npos) << message;
    }

    static std::filesystem::path TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvqdrvXXXXXX").string();
        return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                                  : std::filesystem::path();
    }

    const CLoadedDriver *m_api = nullptr;
};

TEST_F(VisaLoadingTest, MissingFileFailsInit) {
    ExpectInitFails("/nonexistent/folder/libvisa.so", KVQ7315S_ERROR_NO_VISA,
                    "/nonexistent/folder/libvisa.so");
}

TEST_F(VisaLoadingTest, FileThatIsNoLibraryFailsInit) {
    const std::filesystem::path folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path file = folder / "libvisa.so";
    std::ofstream(file) << "this is not a shared library\n";
    ExpectInitFails(file.string(), KVQ7315S_ERROR_NO_VISA, "libvisa.so");
    std::filesystem::remove_all(folder);
}

TEST_F(VisaLoadingTest, RelativePathIsRefusedEvenFromTheLibrarysFolder) {
    ASSERT_TRUE(std::filesystem::exists(SFP_BIN_DIR "/libsimvisa.so"))
        << "build target simvisa first";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(SFP_BIN_DIR);
    ExpectInitFails("libsimvisa.so", KVQ7315S_ERROR_NO_VISA, "absolute path");
    std::filesystem::current_path(before);
}

TEST_F(VisaLoadingTest, LibraryWithoutReadStbFailsInitBeforeAnyCall) {
    const std::string fake = SFP_BIN_DIR "/libfakevisa_no_readstb.so";
    void *handle = dlopen(fake.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto callCount = reinterpret_cast<int (*)()>(dlsym(handle, "fakevisa_call_count"));
    ASSERT_NE(callCount, nullptr);

    ExpectInitFails(fake, KVQ7315S_ERROR_VISA_INCOMPLETE, "viReadSTB");
    EXPECT_EQ(callCount(), 0) << "the driver called a VISA that it should have refused";

    // A session that was never opened is refused, whatever VISA there is.
    std::array<ViChar, KVQ7315S_TEXT_LEN> text{};
    EXPECT_EQ(StatusName(m_api->routClos(1, 10005)), StatusName(VI_ERROR_INV_OBJECT));
    EXPECT_EQ(StatusName(m_api->systCtyp_Q(1, 1, text.data())), StatusName(VI_ERROR_INV_OBJECT));
    EXPECT_EQ(callCount(), 0);
    dlclose(handle);
}

TEST_F(VisaLoadingTest, NoSessionAndNoVisaGiveStatusesNotCrashes) {
    // Before any VISA loaded: every entry point on a made-up session.
    std::array<ViChar, 2 * KVQ7315S_MAX_LIST_FLAGS> text{};
    ViInt16 value = 0;
    ViInt32 code = 0;
    EXPECT_EQ(m_api->close(7), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->reset(7), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->dcl(7), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->timeOut(7, 2000), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->errorQueryDetect(7, VI_TRUE), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->routFunc_Q(7, 1, &value), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->routClosList_Q(7, "10005", text.data()), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->error_query(7, &code, text.data()), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(m_api->readStatusByte_Q(7, &value), VI_ERROR_INV_OBJECT);
    // Texts are there without VISA.
    EXPECT_EQ(m_api->error_message(VI_NULL, VI_ERROR_TMO, text.data()), VI_SUCCESS);
    EXPECT_STRNE(text.data(), "");
}

// With SFP_VISA_LIBRARY unset the driver looks for libvisa.so: never in the current folder,
// though LD_LIBRARY_PATH has an empty entry (read by the system loader when the process
// starts, so the case runs in a child process started with it).
TEST_F(VisaLoadingTest, VisaInTheCurrentFolderIsNeverLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("LD_LIBRARY_PATH", ":/opt/visa/lib", 1);
    EXPECT_EXIT(
        {
            unsetenv(kVisaOverride);
            const CPlantedFolder planted("libvisa.so");
            std::filesystem::current_path(planted.Folder());
            ViSession vi = kNotWritten;
            const ViStatus status = m_api->init(kResource, VI_FALSE, VI_FALSE, &vi);
            std::fprintf(stderr, "init %s, marked %d\n", StatusName(status).c_str(),
                         planted.Marked());
            std::_Exit(planted.IsReady() && !planted.Marked() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "marked 0");
    unsetenv("LD_LIBRARY_PATH");
}

// After a failed load the next init loads VISA. Runs in a child process of its own so that
// the loaded VISA does not reach the other cases.
TEST_F(VisaLoadingTest, InitAfterAFailedLoadLoadsVisa) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ViSession vi = VI_NULL;
            setenv(kVisaOverride, "/nonexistent/libvisa.so", 1);
            const ViStatus missing = m_api->init(kResource, VI_FALSE, VI_FALSE, &vi);
            unsetenv("SIMVISA_BENCH");
            setenv(kVisaOverride, SFP_BIN_DIR "/libsimvisa.so", 1);
            const ViStatus loaded = m_api->init(kResource, VI_FALSE, VI_FALSE, &vi);
            if (loaded >= 0)
                m_api->close(vi);
            std::fprintf(stderr, "missing %s, then %s\n", StatusName(missing).c_str(),
                         StatusName(loaded).c_str());
            std::_Exit(missing == KVQ7315S_ERROR_NO_VISA && loaded == VI_SUCCESS ? 0 : 1);
        },
        testing::ExitedWithCode(0), "missing 0xBFFC0900, then 0x00000000");
}

} // namespace
