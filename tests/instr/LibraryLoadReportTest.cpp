// Why a library did not load: the operator gets the usual box, standard error one line
// naming the path tried and the reason.
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrFixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace sfp {

namespace {

constexpr const char *kLinePrefix = "sfp: ";

struct LoadReportCase {
    const char *name;
    const char *visa;   // SFP_VISA_LIBRARY; null: the simulated VISA
    const char *driver; // SFP_DRIVER_LIBRARY; null: the driver beside the program
    std::string line;   // how the line starts; empty: no line
    std::string reason; // a part of the line after that
    int box;            // the operator's message, 0 for none about libraries
};

void PrintTo(const LoadReportCase &c, std::ostream *os) {
    *os << c.name;
}

// The lines of text that the program wrote, its own only.
std::vector<std::string> ProgramLines(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.rfind(kLinePrefix, 0) == 0)
            lines.push_back(line);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

const std::vector<LoadReportCase> kCases = {
    {"RelativeVisaOverrideIsRefused", "libsimvisa.so", nullptr,
     "sfp: VISA library not loaded: SFP_VISA_LIBRARY must be an absolute path: libsimvisa.so", "",
     ids::IDS_NO_VISA},
    {"MissingVisaNamesThePathAndTheLoadersReason", SFP_BIN_DIR "/no-such-visa-library.so", nullptr,
     "sfp: VISA library not loaded: " SFP_BIN_DIR "/no-such-visa-library.so", "No such file",
     ids::IDS_NO_VISA},
    {"VisaLackingAFunctionNamesIt", SFP_BIN_DIR "/libkvq7315s_32.so", nullptr,
     "sfp: VISA library not loaded: " SFP_BIN_DIR "/libkvq7315s_32.so",
     " has no function viOpenDefaultRM", ids::IDS_NO_VISA},
    {"RelativeDriverOverrideIsRefused", nullptr, "libkvq7315s_32.so",
     "sfp: driver library not loaded: SFP_DRIVER_LIBRARY must be an absolute path: "
     "libkvq7315s_32.so",
     "", ids::IDS_NO_DRIVER},
    {"MissingDriverNamesThePathAndTheLoadersReason", nullptr,
     SFP_BIN_DIR "/no-such-driver-library.so",
     "sfp: driver library not loaded: " SFP_BIN_DIR "/no-such-driver-library.so", "No such file",
     ids::IDS_NO_DRIVER},
    {"DriverLackingAnEntryPointNamesIt", nullptr, SFP_FAKE_DRIVER_NO_ROUTOPEN,
     "sfp: driver library not loaded: " SFP_FAKE_DRIVER_NO_ROUTOPEN,
     " has no function kvq7315s_routOpen", ids::IDS_NO_DRIVER},
    {"LoadedLibrariesSayNothing", nullptr, nullptr, "", "", 0},
};

class LibraryLoadReportTest : public InstrFixture,
                              public testing::WithParamInterface<LoadReportCase> {};

TEST_P(LibraryLoadReportTest, StandardErrorGetsOneLineNamingPathAndReason) {
    const LoadReportCase &c = GetParam();
    UseBench(QStringLiteral("gpib-switchbox.json"));
    if (c.visa != nullptr)
        UseVisa(c.visa);
    if (c.driver != nullptr)
        UseDriver(c.driver);
    testing::internal::CaptureStderr();
    MakeApp().ConnectInstrument();
    const std::vector<std::string> lines = ProgramLines(testing::internal::GetCapturedStderr());

    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
        EXPECT_NE(lines[0].find(c.reason, c.line.size()), std::string::npos) << lines[0];
    }
    if (c.box != 0) {
        EXPECT_EQ(modal.texts(), QStringList{LoadString(c.box)}) << "the operator's text";
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, LibraryLoadReportTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace sfp
