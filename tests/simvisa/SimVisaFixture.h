// A fresh simulator per test, with helpers for benches given as text and
// for message exchange.
#ifndef SFP_TESTS_SIMVISA_SIMVISAFIXTURE_H
#define SFP_TESTS_SIMVISA_SIMVISAFIXTURE_H

#include "simvisa/SimVisa.h"
#include "tests/simvisa/TempFile.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace simvisa {

class SimVisaFixture : public testing::Test {
protected:
    static constexpr ViUInt32 kReadSize = 1024;

    // Environment variables belong to the whole process, so values from the shell or an earlier
    // test would otherwise change this one.
    void SetUp() override {
        unsetenv(CSimVisa::kBenchVariable);
        unsetenv(CSimVisa::kLogVariable);
        unsetenv(CSimVisa::kRealTimeVariable);
    }

    void TearDown() override { unsetenv(CSimVisa::kBenchVariable); }

    // Takes effect when the resource manager is next opened; the final 1 replaces a value already
    // set.
    void UseBenchFile(const std::string &path) {
        setenv(CSimVisa::kBenchVariable, path.c_str(), 1);
    }

    void UseBench(const std::string &text) {
        m_bench = std::make_unique<CTempFile>(text);
        UseBenchFile(m_bench->Path());
    }

    // A bench of one resource; `extra` goes into its object.
    static std::string OneResource(const std::string &name, const std::string &extra) {
        // Both texts go in unescaped, so `extra` must be valid JSON members without a leading
        // comma. An empty `extra` gives {"bench": 1, "resources": [{"name": "..."}]}.
        return R"({"bench": 1, "resources": [{"name": ")" + name + "\"" +
               (extra.empty() ? "" : ", " + extra) + "}]}";
    }

    // The default switchbox with the given faults (a JSON list).
    static std::string SwitchboxWithFaults(const std::string &faults) {
        // Tests rely on these values, among them 2741, 1627 and the identification text, so a
        // change here has to be made there too.
        return OneResource("GPIB-VXI0::72::INSTR",
                           R"("slot": 3, "logical_address": 72, "manufacturer_id": 2741,
                              "model_code": 1627,
                              "instrument": {"kind": "switchbox",
                                "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
                                "cards": [{"number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00",
                                           "function": 1}]},
                              "faults": )" +
                               faults);
    }

    ViSession OpenRm() {
        ViSession rm = VI_NULL;
        EXPECT_EQ(m_visa.OpenDefaultRM(&rm), VI_SUCCESS);
        return rm;
    }

    // A failed open is reported but does not stop the test, as the fatal ASSERT macros work only
    // in functions returning void.
    ViSession Open(ViSession rm, const std::string &name) {
        ViSession vi = VI_NULL;
        EXPECT_EQ(m_visa.Open(rm, name.c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS) << name;
        return vi;
    }

    // Drops the count of bytes written; a test that needs it calls m_visa.Write itself.
    ViStatus Write(ViSession vi, const std::string &message) {
        ViUInt32 written = 0;
        return m_visa.Write(vi, reinterpret_cast<const ViByte *>(message.data()),
                            static_cast<ViUInt32>(message.size()), &written);
    }

    // One read of at most `size` bytes.
    std::string Read(ViSession vi, ViStatus &status, ViUInt32 size = kReadSize) {
        std::array<ViByte, kReadSize> buffer{};
        ViUInt32 count = 0;
        // The request is capped at the buffer's 1024 bytes. When a read delivers nothing, the
        // count of 0 gives an empty string.
        status = m_visa.Read(vi, buffer.data(), std::min(size, kReadSize), &count);
        return std::string(reinterpret_cast<const char *>(buffer.data()), count);
    }

    // Expects both steps to succeed and reads just once, so tests of a failing exchange use Write
    // and Read separately.
    std::string Query(ViSession vi, const std::string &message) {
        EXPECT_EQ(Write(vi, message), VI_SUCCESS) << message;
        ViStatus status = VI_SUCCESS;
        std::string answer = Read(vi, status);
        EXPECT_EQ(status, VI_SUCCESS) << message;
        return answer;
    }

    CSimVisa m_visa;
    // Set by UseBench alone, and held here so that the file object lives as long as the test.
    std::unique_ptr<CTempFile> m_bench;
};

} // namespace simvisa

#endif
