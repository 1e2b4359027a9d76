/*
 * Checks how a JSON bench description becomes a CBench and what happens when the description is
 * malformed. The first tests call the CBench factories directly and compare the parsed resources
 * with literal values. The malformed descriptions sit in one table, built by small helpers that
 * wrap a fragment in a complete bench, and a parameterized test feeds each row through the
 * simulated resource manager. On that path the manager still opens, so a row is judged by the line
 * printed on standard error and by a search that finds nothing, not by an exception.
 */
#include "simvisa/Bench.h"

#include "tests/simvisa/SimVisaFixture.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace simvisa {
namespace {

TEST(BenchFiles, EveryBenchInTheBenchFolderLoads) {
    std::size_t count = 0;
    // Only the folder itself is listed, not its subfolders, so a bench placed deeper would go
    // unchecked.
    for (const auto &entry : std::filesystem::directory_iterator(SFP_TEST_BENCHES)) {
        if (entry.path().extension() != ".json")
            continue;
        ++count;
        // A failure here is recorded and the loop goes on, so one run names each file that does
        // not load.
        EXPECT_NO_THROW({
            const CBench bench = CBench::FromFile(entry.path().string());
            static_cast<void>(bench);
        }) << entry.path();
    }
    // Without this check a folder with no .json file would pass, since the loop body would have
    // nothing to test.
    EXPECT_GT(count, 0u);
}

// The comparison is between parsed values, so layout and key order may differ while list order and
// content may not. A change to the built-in text needs the same change in default.json.
TEST(BenchFiles, DefaultBenchFileEqualsTheBuiltInBench) {
    std::ifstream file(std::string(SFP_TEST_BENCHES) + "/default.json");
    ASSERT_TRUE(file.good());
    const nlohmann::json fromFile = nlohmann::json::parse(file);
    const std::string_view builtIn = CBench::BuiltInText();
    EXPECT_EQ(fromFile, nlohmann::json::parse(builtIn.begin(), builtIn.end()));
}

TEST(BenchFiles, BuiltInBenchIsOneSwitchboxOnGpibVxi) {
    const CBench bench = CBench::BuiltIn();
    // The fatal form is needed because front() on an empty vector is undefined. The checks on the
    // instrument and its cards below stop the test for the same reason.
    ASSERT_EQ(bench.Resources().size(), 1u);
    const CBench::SResource &r = bench.Resources().front();
    EXPECT_EQ(r.name, "GPIB-VXI0::72::INSTR");
    EXPECT_EQ(r.interfaceType, VI_INTF_GPIB_VXI);
    EXPECT_EQ(r.slot, 3);
    EXPECT_EQ(r.logicalAddress, 72);
    EXPECT_EQ(r.manufacturerId, 2741);
    EXPECT_EQ(r.modelCode, 1627);
    ASSERT_TRUE(r.instrument.has_value());
    EXPECT_EQ(r.instrument->idn, "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00");
    ASSERT_EQ(r.instrument->cards.size(), 2u);
    EXPECT_EQ(r.instrument->cards[0].number, 1);
    EXPECT_EQ(r.instrument->cards[0].function, 1);
    EXPECT_EQ(r.instrument->cards[1].number, 2);
    EXPECT_EQ(r.instrument->cards[1].function, 2);
    EXPECT_EQ(r.instrument->cards[1].type, "KORVANE-TELLMAR,Q7315A,0,A.10.00");
}

TEST(BenchFiles, ReadsTheExtensionKeys) {
    // The second argument names the source of the text; in an error it becomes the prefix of the
    // message, as the "many: " test below shows.
    const CBench bench = CBench::FromText(R"({"bench": 1, "resources": [
        {"name": "GPIB0::9::INSTR", "primary": 9,
         "instrument": {"kind": "switchbox", "idn": "X", "self_test": 3,
                        "cards": [{"number": 4, "type": "T", "function": 2,
                                   "closed": [5, 127, 990]}]},
         "faults": [{"action": "open-fails", "status": "0xBFFF0072", "times": 1}]}]})",
                                          "inline");
    const CBench::SResource &r = bench.Resources().front();
    EXPECT_EQ(r.instrument->selfTestResult, 3);
    // Channel 990 is accepted next to 127, while the table below has 128 refused under the same
    // function 2, so the valid channels are not one unbroken range. The parentheses keep the
    // commas of the list from splitting the macro argument.
    EXPECT_EQ(r.instrument->cards[0].closed, (std::vector<int>{5, 127, 990}));
    // The status was given as hexadecimal text in a JSON string and must arrive as the numeric
    // VISA code.
    EXPECT_EQ(r.faults[0].status, VI_ERROR_RSRC_BUSY);
    EXPECT_EQ(r.faults[0].times, 1);
    EXPECT_FALSE(r.secondary.has_value());
}

// A bench of `count` GPIB resources, one per board, then `extra` resources as written.
std::string ManyResources(int count, const std::string &extra = {}) {
    // The extra text goes in right after the last generated entry, so it must bring its own
    // leading comma. ManyResources(2) yields GPIB0::9::INSTR and GPIB1::9::INSTR.
    std::string text = R"({"bench": 1, "resources": [)";
    for (int board = 0; board < count; ++board)
        text += (board > 0 ? ", " : "") + std::string(R"({"name": "GPIB)") + std::to_string(board) +
                R"(::9::INSTR"})";
    return text + extra + "]}";
}

TEST(BenchFiles, ReadsEightThousandResources) {
    const CBench bench = CBench::FromText(ManyResources(8000), "inline");
    ASSERT_EQ(bench.Resources().size(), 8000u);
    EXPECT_EQ(bench.Resources().back().name, "GPIB7999::9::INSTR");
}

// The generated entries take indexes 0 to 7999, so the extra one is resources[8000]. Its
// lower-case name with secondary address 0 must count as the same resource as GPIB4321::9::INSTR,
// which board numbering from 0 puts at index 4321.
TEST(BenchFiles, ResourceListedTwiceAmongThousandsNamesItsFirstListing) {
    try {
        static_cast<void>(CBench::FromText(
            ManyResources(8000, R"(, {"name": "gpib4321::9::0::instr"})"), "many"));
        // Reached only when FromText returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "a resource listed twice was taken";
    } catch (const CBench::CError &error) {
        EXPECT_STREQ(error.what(), "many: resources[8000].name: GPIB4321::9::0::INSTR is already "
                                   "resources[4321]");
    }
}

// One row of the malformed table. The key must match in full, directly after the file name in the
// message, whereas the reason may stand anywhere in it. The what text also becomes part of the
// test's name.
struct SBadBench {
    std::string what;
    std::string text;
    std::string key;
    std::string reason; // a part of the reason
};

// The keys of a valid resource without the surrounding braces, so a row can append one more key
// and have that be the sole cause of the complaint.
const std::string kGpib = R"("name": "GPIB0::9::INSTR", "interface": "GPIB", "primary": 9)";

std::string Resources(const std::string &resource) {
    return R"({"bench": 1, "resources": [{)" + resource + "}]}";
}

// Takes the card objects without the enclosing brackets, so a row can pass two of them joined by a
// comma. The kind and idn are filled in to keep the complaint about the cards.
std::string SwitchboxCards(const std::string &cards) {
    return Resources(kGpib + R"(, "instrument": {"kind": "switchbox", "idn": "X", "cards": [)" +
                     cards + "]}");
}

std::string Fault(const std::string &fault) {
    return Resources(kGpib + R"(, "faults": [)" + fault + "]");
}

// A list nested `depth` deep: [[[...]]].
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// This and the other constants used by the table must be defined above it, because dynamic
// initialization within a source file runs in order of definition.
const std::string kLongText(100000, 'x');

// Some rows depend on which complaint wins. The 100000 unclosed brackets must be reported as too
// deep, not as invalid JSON, so depth has to be judged before the end of the text. The name
// gpib::9::0 must equal GPIB0::9::INSTR, with the board number and the INSTR suffix filled in. The
// key ms is required for a delay but unknown for a timeout. Inside a raw string \n stays a JSON
// escape, and the message must show it escaped again.
const std::vector<SBadBench> kBadBenches = {
    {"bad JSON", R"({"bench": 1, "resources": [})", "json", "not valid JSON"},
    {"not an object", "[1, 2]", "bench", "must be a JSON object"},
    {"no version", R"({"resources": []})", "bench", "is missing"},
    {"wrong version", R"({"bench": 2, "resources": []})", "bench", "unsupported version 2"},
    {"version as text", R"({"bench": "1", "resources": []})", "bench", "unsupported version"},
    {"no resources", R"({"bench": 1})", "resources", "is missing"},
    {"unknown key", R"({"bench": 1, "resources": [], "resorces": []})", "resorces", "unknown key"},
    {"no name", Resources(R"("interface": "GPIB")"), "resources[0].name", "is missing"},
    {"bad name", Resources(R"("name": "GPIB0::99::INSTR")"), "resources[0].name",
     "is not a VISA resource name"},
    {"interface not simulated", Resources(R"("name": "ASRL1::INSTR")"), "resources[0].name",
     "is not simulated"},
    {"unknown interface", Resources(R"("name": "GPIB0::9::INSTR", "interface": "USB")"),
     "resources[0].interface", "unknown interface \"USB\""},
    {"interface against name", Resources(R"("name": "GPIB0::9::INSTR", "interface": "VXI")"),
     "resources[0].interface", "does not match the name GPIB0::9::INSTR"},
    {"primary against name", Resources(R"("name": "GPIB0::9::INSTR", "primary": 7)"),
     "resources[0].primary", "does not match"},
    {"primary out of range", Resources(R"("name": "GPIB0::9::INSTR", "primary": 31)"),
     "resources[0].primary", "out of range"},
    {"secondary out of range", Resources(kGpib + R"(, "secondary": 31)"), "resources[0].secondary",
     "or 65535 for none"},
    {"slot on GPIB", Resources(kGpib + R"(, "slot": 3)"), "resources[0].slot",
     "only a VXI or GPIB-VXI resource"},
    {"model code as text", Resources(R"("name": "VXI0::72::INSTR", "model_code": "1627")"),
     "resources[0].model_code", "must be an integer"},
    {"duplicate resource",
     R"({"bench": 1, "resources": [{"name": "GPIB0::9::INSTR"}, {"name": "gpib::9::0"}]})",
     "resources[1].name", "is already resources[0]"},
    {"unknown kind", Resources(kGpib + R"(, "instrument": {"kind": "dmm", "idn": "X"})"),
     "resources[0].instrument.kind", "unknown kind"},
    {"no idn", Resources(kGpib + R"(, "instrument": {"kind": "plain"})"),
     "resources[0].instrument.idn", "is missing"},
    {"cards on plain",
     Resources(kGpib + R"(, "instrument": {"kind": "plain", "idn": "X", "cards": []})"),
     "resources[0].instrument.cards", "only a switchbox has cards"},
    {"card 0", SwitchboxCards(R"({"number": 0, "type": "T"})"),
     "resources[0].instrument.cards[0].number", "out of range"},
    {"card 100", SwitchboxCards(R"({"number": 100, "type": "T"})"),
     "resources[0].instrument.cards[0].number", "out of range"},
    {"card twice", SwitchboxCards(R"({"number": 1, "type": "T"}, {"number": 1, "type": "T"})"),
     "resources[0].instrument.cards[1].number", "listed twice"},
    {"function 5", SwitchboxCards(R"({"number": 1, "type": "T", "function": 5})"),
     "resources[0].instrument.cards[0].function", "out of range"},
    {"closed channel beyond function",
     SwitchboxCards(R"({"number": 1, "type": "T", "function": 2, "closed": [128]})"),
     "resources[0].instrument.cards[0].closed[0]", "does not exist under function 2"},
    {"bad error entry",
     Resources(kGpib + R"(, "instrument": {"kind": "plain", "idn": "X", "errors": [[-1]]})"),
     "resources[0].instrument.errors[0]", "[code, \"message\"] pair"},
    {"unknown action", Fault(R"({"action": "explode"})"), "resources[0].faults[0].action",
     "unknown action \"explode\""},
    {"delay without ms", Fault(R"({"action": "delay"})"), "resources[0].faults[0].ms",
     "is missing"},
    {"key of another action", Fault(R"({"action": "timeout", "ms": 100})"),
     "resources[0].faults[0].ms", "unknown key"},
    {"answer without text", Fault(R"({"action": "answer"})"), "resources[0].faults[0].text",
     "is missing"},
    {"error without code", Fault(R"({"action": "error", "message": "m"})"),
     "resources[0].faults[0].code", "is missing"},
    {"unknown attribute", Fault(R"({"action": "attribute-fails", "attribute": "VI_ATTR_FOO"})"),
     "resources[0].faults[0].attribute", "unknown attribute"},
    {"negative times", Fault(R"({"action": "io-error", "times": -1})"),
     "resources[0].faults[0].times", "out of range"},
    {"success as open status", Fault(R"({"action": "open-fails", "status": 0})"),
     "resources[0].faults[0].status", "must be a VISA error status"},
    // Hostile benches: refused in one short line, whatever their size or depth.
    {"version nested 100000 deep", R"({"bench": )" + Nested(100000) + R"(, "resources": []})",
     "bench", "nested deeper than 32 levels"},
    {"comment nested too deep",
     Resources(kGpib + R"(, "comment": {"a": [1, 2, )" + Nested(40) + "]}"),
     "resources[0].comment.a", "nested deeper than 32 levels"},
    {"deep and unterminated", R"({"bench": 1, "resources": )" + std::string(100000, '['),
     "resources", "nested deeper than 32 levels"},
    {"long version text", R"({"bench": ")" + kLongText + R"(", "resources": []})", "bench",
     "unsupported version \"xxxx"},
    {"long unknown key", R"({"bench": 1, "resources": [], ")" + kLongText + R"(": 0})",
     "\"" + std::string(40, 'x') + "\"... (100000 bytes)", "unknown key"},
    {"long resource name", Resources(R"("name": ")" + kLongText + "\""), "resources[0].name",
     "(100000 bytes) is not a VISA resource name"},
    {"long broken text", R"({"bench": 1, "resources": [], "comment": ")" + kLongText + "\x01",
     "json", "not valid JSON"},
    {"line feed in a value", Resources(R"("name": "GPIB0::9\nX")"), "resources[0].name",
     "\"GPIB0::9\\nX\" is not"},
};

// A complaint fits on one line of a terminal or so, whatever the bench holds.
constexpr std::size_t kMaxMessageLength = 512;

// The fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class MalformedBench : public SimVisaFixture, public testing::WithParamInterface<SBadBench> {};

TEST_P(MalformedBench, IsNamedOnStandardErrorAndServesNoResources) {
    UseBench(GetParam().text);
    // Capturing has to begin before the manager opens, because that call is where the complaint is
    // printed.
    testing::internal::CaptureStderr();
    ViSession rm = VI_NULL;
    const ViStatus opened = m_visa.OpenDefaultRM(&rm);
    const std::string message = testing::internal::GetCapturedStderr();
    // A malformed bench is not an error of the open call; the client gets a working manager with
    // nothing behind it.
    EXPECT_EQ(opened, VI_SUCCESS);
    const std::string expected = "simvisa: " + m_bench->Path() + ": " + GetParam().key + ": ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The closing ": " in the expected text makes the key match whole.
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    // The first line feed must be the last character, which means exactly one line. For an empty
    // message both sides would be the largest size_t, so the prefix check above is what catches
    // silence.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    // The path length is added to the limit so that the result does not depend on where the bench
    // file lies.
    EXPECT_LE(message.size(), m_bench->Path().size() + kMaxMessageLength) << message;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    std::array<char, VI_FIND_BUFLEN> name{};
    // The pattern ?* matches any name, so not found here means that no resource at all is served.
    EXPECT_EQ(m_visa.FindRsrc(rm, "?*", &list, &count, name.data()), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedBench, testing::ValuesIn(kBadBenches),
                         [](const testing::TestParamInfo<SBadBench> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique: "card 0" becomes card_0. Two rows
                             // whose what texts differ only in punctuation would collide.
                             std::string name = info.param.what;
                             // The cast in the loop matters because isalnum is undefined for
                             // negative char values.
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(SimVisaFixture, MissingBenchFileIsNamedWithItsReason) {
    // Nothing may exist under this path, since the test relies on the system's own text for a
    // missing file.
    const std::string path = "/tmp/simvisa-test-no-such-bench.json";
    UseBenchFile(path);
    testing::internal::CaptureStderr();
    const ViSession rm = OpenRm();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "simvisa: " + path + ": file: cannot be read: No such file or directory\n");
    ViFindList list = VI_NULL;
    // The count and name outputs are null here, and the search must still answer that nothing was
    // found.
    EXPECT_EQ(m_visa.FindRsrc(rm, "?*INSTR", &list, nullptr, nullptr), VI_ERROR_RSRC_NFOUND);
}

} // namespace
} // namespace simvisa
