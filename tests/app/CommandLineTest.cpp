/*
 * Runs a table of command lines through CSfpApp and checks which of the options a, n and r it
 * finds and what argument it reads for a. Each row becomes one test, named after its first field.
 */
#include "app/SfpApp.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace sfp {

namespace {

struct OptionCase {
    const char *name;
    const char *commandLine;
    // Whether HasOption must find each letter.
    bool a, n, r;
    const char *argumentOfA;
};

// GoogleTest finds this by argument lookup and shows the command line, where it would otherwise
// print the struct's raw bytes.
void PrintTo(const OptionCase &c, std::ostream *out) {
    *out << '"' << c.commandLine << '"';
}

class CommandLineTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, RecognisesOptionsAndReadsTheArgument) {
    const OptionCase &c = GetParam();
    const CSfpApp app(QString::fromLatin1(c.commandLine));
    EXPECT_EQ(app.HasOption('a'), c.a);
    EXPECT_EQ(app.HasOption('n'), c.n);
    EXPECT_EQ(app.HasOption('r'), c.r);
    EXPECT_EQ(app.OptionArgument('a'), QString::fromLatin1(c.argumentOfA));
}

// Expected arguments are in lower case because the text is folded before it is read. A resource
// name runs to the next space: in "gpib0::9::instr-n /n" the "-n" belongs to the name and only
// "/n" counts as an option.
const OptionCase kCases[] = {
    {"NoArguments", "", false, false, false, ""},
    {"UpperCaseHyphenForm", "-A GPIB0::9::INSTR", true, false, false, "gpib0::9::instr"},
    {"SpacesSkippedAndFurtherOption", "/a    vxi0::72::instr /n", true, true, false,
     "vxi0::72::instr"},
    {"SlashFormWinsOverHyphenForm", "-a gpib0::1::instr /a gpib0::2::instr", true, false, false,
     "gpib0::2::instr"},
    {"ArgumentEmptyAtTheEnd", "/n /a", true, true, false, ""},
    {"TabIsNotSkipped", "/a\tgpib0::9::instr", true, false, false, "\tgpib0::9::instr"},
    {"LettersInsideOtherTextCount", "c:/nfolder/rack", false, true, true, ""},
    // The resource name is the operator's one text that is not searched for options.
    {"ResourceNameIsNotSearched", "-a TCPIP0::lab-rack7::inst0::INSTR", true, false, false,
     "tcpip0::lab-rack7::inst0::instr"},
    {"PathAsResourceNameIsNotSearched", "/a c:/nfolder/rack", true, false, false,
     "c:/nfolder/rack"},
    {"OptionsAroundTheResourceNameCount", "-r /a gpib0::9::instr-n /n", true, true, true,
     "gpib0::9::instr-n"},
    {"OptionJoinedToTheResourceNameIsPartOfIt", "/agpib0::9::instr/r", true, false, false,
     "gpib0::9::instr/r"},
    {"ResetOnly", "-R", false, false, true, ""},
    {"UnknownTextIgnored", "hello world", false, false, false, ""},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace sfp
