// The driver against the simulated switchbox: libkvq7315s_32.so and libsimvisa.so both
// loaded at run time, as the program loads them. Each case writes its bench (the file
// benches/switchbox.json plus the case's faults) to a folder of its own. The cases are
// grouped by what they check, one file each (the sources of driver_sim_test).
#ifndef SFP_TESTS_DRIVER_DRIVERSIMFIXTURE_H
#define SFP_TESTS_DRIVER_DRIVERSIMFIXTURE_H

#include "tests/driver/LoadedDriver.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char *kVisaOverride = "SFP_VISA_LIBRARY";
inline constexpr const char *kSimVisa = SFP_BIN_DIR "/libsimvisa.so";
inline constexpr const char *kSwitchbox = "GPIB-VXI0::72::INSTR";
inline constexpr const char *kPlainInstrument = "GPIB0::22::INSTR";
inline constexpr const char *kCardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
inline constexpr const char *kStale = "stale";
inline constexpr char kCanary = 'X';
// The program's buffer for the closed-relay text: 261 flags with their commas.
inline constexpr std::size_t kClosedListBuffer = 522;
inline constexpr std::size_t kErrorQueueGuard = 40; // more than the switchbox's queue holds

inline const CLoadedDriver &Api() {
    std::string error;
    const CLoadedDriver *api = CLoadedDriver::Get(error);
    if (api == nullptr)
        throw std::runtime_error(error);
    return *api;
}

inline testing::AssertionResult IsStatus(ViStatus actual, ViStatus expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "status " << StatusName(actual) << " (" << Api().Message(actual) << "), expected "
           << StatusName(expected) << " (" << Api().Message(expected) << ")";
}

#define EXPECT_STATUS(actual, expected) EXPECT_TRUE(IsStatus((actual), (expected)))

using Json = nlohmann::json;

inline std::string Repeated(const std::string &text, std::size_t times) {
    std::string result;
    for (std::size_t copy = 0; copy < times; ++copy)
        result += text;
    return result;
}

// "0,0,...,0": `count` open flags.
inline std::string OpenFlags(std::size_t count) {
    std::string flags = "0";
    for (std::size_t flag = 1; flag < count; ++flag)
        flags += ",0";
    return flags;
}

class DriverSimTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(CLoadedDriver::Get(error), nullptr) << error;
        ASSERT_TRUE(std::filesystem::exists(kSimVisa)) << "build target simvisa first";
        setenv(kVisaOverride, kSimVisa, 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvqsimXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::ifstream file(SFP_DRIVER_BENCHES "/switchbox.json");
        m_bench = Json::parse(file);
    }

    void TearDown() override {
        if (m_vi != VI_NULL)
            Api().close(m_vi);
        unsetenv("SIMVISA_BENCH");
        unsetenv("SIMVISA_LOG");
        std::filesystem::remove_all(m_folder);
    }

    // The simulator's I/O trace from the next default RM on.
    void TraceOn() { setenv("SIMVISA_LOG", (m_folder / "trace.log").c_str(), 1); }

    // The trace as "<function> <detail>" lines; the detail of viWrite and viRead is the
    // bytes in quotes, \n for a line feed.
    std::vector<std::string> Trace() const {
        std::vector<std::string> calls;
        std::ifstream file(m_folder / "trace.log");
        // <time> <function> <object> <resource> <detail> <status>
        for (std::string line; std::getline(file, line);) {
            std::size_t field = 0;
            for (int space = 0; space < 4 && field != std::string::npos; ++space)
                field = line.find(' ', field + (space > 0 ? 1 : 0));
            const std::size_t function = line.find(' ') + 1;
            const std::string name = line.substr(function, line.find(' ', function) - function);
            const std::size_t status = line.rfind(' ');
            if (field == std::string::npos || status <= field) {
                calls.push_back("unreadable trace line: " + line);
                continue;
            }
            const std::string detail = line.substr(field + 1, status - field - 1);
            calls.push_back(detail == "-" ? name : name + ' ' + detail);
        }
        return calls;
    }

    Json &Switchbox() { return m_bench["resources"][0]; }
    void AddFault(Json fault) { Switchbox()["faults"].push_back(std::move(fault)); }

    // Writes the bench and points the simulator at it (read at its next default RM).
    void UseBench(const Json &bench) {
        const std::filesystem::path path =
            m_folder / ("bench" + std::to_string(++m_benchCount) + ".json");
        std::ofstream(path) << bench.dump(2);
        setenv("SIMVISA_BENCH", path.c_str(), 1);
    }

    ViStatus Init(const char *resource, ViBoolean idQuery = VI_TRUE, ViBoolean reset = VI_FALSE) {
        UseBench(m_bench);
        m_vi = VI_NULL;
        return Api().init(resource, idQuery, reset, &m_vi);
    }

    // Opens the switchbox of the bench as it is now.
    void Open(ViBoolean idQuery = VI_TRUE, ViBoolean reset = VI_FALSE) {
        ASSERT_TRUE(IsStatus(Init(kSwitchbox, idQuery, reset), VI_SUCCESS));
        ASSERT_NE(m_vi, static_cast<ViSession>(VI_NULL));
    }

    std::string Closed(const char *list) {
        std::array<ViChar, kClosedListBuffer> closed{};
        EXPECT_STATUS(Api().routClosList_Q(m_vi, list, closed.data()), VI_SUCCESS);
        return closed.data();
    }

    // Reads the error queue until code 0, as the program's error report does.
    std::vector<std::pair<ViInt32, std::string>> DrainErrors() {
        std::vector<std::pair<ViInt32, std::string>> entries;
        for (std::size_t entry = 0; entry < kErrorQueueGuard; ++entry) {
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
    ViSession m_vi = VI_NULL;
};
#endif
