/*
 * Checks how VISA resource names are parsed, written out in full and compared. Parse gives an
 * empty optional for a name it refuses; otherwise the result offers its parts and a canonical text
 * with the defaults filled in, which must parse again to the same resource. SameResource is what
 * decides whether two names mean one resource, because two equal resources can still have
 * different canonical texts. Tables of valid names, refused names and pairs drive these checks,
 * and a last test covers the interface texts of a bench.
 */
#include "simvisa/ResourceName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace simvisa {
namespace {

struct SValidName {
    std::string text;
    ViUInt16 type;
    ViUInt16 board;
    std::string resourceClass;
    std::string canonical;
};

// Left-out parts get defaults: board 0, class INSTR and, for a TCPIP instrument, the device inst0.
// So "GPIB::9" becomes "GPIB0::9::INSTR". An extra 0 after the address is kept in the canonical
// text for GPIB but dropped for GPIB-VXI.
const std::vector<SValidName> kValidNames = {
    {"GPIB0::9::INSTR", VI_INTF_GPIB, 0, "INSTR", "GPIB0::9::INSTR"},
    {"gpib0::9::instr", VI_INTF_GPIB, 0, "INSTR", "GPIB0::9::INSTR"},
    {"GPIB::9", VI_INTF_GPIB, 0, "INSTR", "GPIB0::9::INSTR"},
    {"GPIB2::30::INSTR", VI_INTF_GPIB, 2, "INSTR", "GPIB2::30::INSTR"},
    {"GPIB1::9::3::INSTR", VI_INTF_GPIB, 1, "INSTR", "GPIB1::9::3::INSTR"},
    {"GPIB0::9::0::INSTR", VI_INTF_GPIB, 0, "INSTR", "GPIB0::9::0::INSTR"}, // PyVISA's form
    {"GPIB-VXI0::72::INSTR", VI_INTF_GPIB_VXI, 0, "INSTR", "GPIB-VXI0::72::INSTR"},
    {"GPIB-VXI0::72::0::INSTR", VI_INTF_GPIB_VXI, 0, "INSTR", "GPIB-VXI0::72::INSTR"}, // PyVISA
    {"gpib-vxi::72", VI_INTF_GPIB_VXI, 0, "INSTR", "GPIB-VXI0::72::INSTR"},
    {"VXI0::72::INSTR", VI_INTF_VXI, 0, "INSTR", "VXI0::72::INSTR"},
    {"vxi0::72::instr", VI_INTF_VXI, 0, "INSTR", "VXI0::72::INSTR"},
    {"VXI::0", VI_INTF_VXI, 0, "INSTR", "VXI0::0::INSTR"},
    {"VXI3::255::INSTR", VI_INTF_VXI, 3, "INSTR", "VXI3::255::INSTR"},
    {"TCPIP0::192.168.1.5::INSTR", VI_INTF_TCPIP, 0, "INSTR", "TCPIP0::192.168.1.5::inst0::INSTR"},
    {"TCPIP::bench-host::hislip0::INSTR", VI_INTF_TCPIP, 0, "INSTR",
     "TCPIP0::bench-host::hislip0::INSTR"},
    {"TCPIP0::bench-host::5025::SOCKET", VI_INTF_TCPIP, 0, "SOCKET",
     "TCPIP0::bench-host::5025::SOCKET"},
    {"ASRL1::INSTR", VI_INTF_ASRL, 1, "INSTR", "ASRL1::INSTR"},
};

class ValidResourceName : public testing::TestWithParam<SValidName> {};

TEST_P(ValidResourceName, ParsesToItsParts) {
    const SValidName &expected = GetParam();
    const auto name = CResourceName::Parse(expected.text);
    // Stops the test here, as the lines below use the value inside the optional.
    ASSERT_TRUE(name.has_value()) << expected.text;
    EXPECT_EQ(name->InterfaceType(), expected.type);
    EXPECT_EQ(name->Board(), expected.board);
    EXPECT_EQ(name->ResourceClass(), expected.resourceClass);
    EXPECT_EQ(name->Canonical(), expected.canonical);
    // The expanded form reads back as the same resource.
    const auto again = CResourceName::Parse(name->Canonical());
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->SameResource(*name));
}

INSTANTIATE_TEST_SUITE_P(Table, ValidResourceName, testing::ValuesIn(kValidNames));

// Which fields and ranges are allowed depends on the interface: GPIB addresses end at 30 and VXI
// logical addresses at 255, a socket needs a numeric port, and a serial name has nothing but its
// board. Empty fields, a trailing "::", a blank in a host name and the USB and PXI interfaces are
// refused too.
const std::vector<std::string> kInvalidNames = {
    "",
    "GPIB",
    "GPIB0",
    "GPIB0::",
    "::9::INSTR",
    "GPIB0::31::INSTR",      // primary address beyond 30
    "GPIB0::9::31::INSTR",   // secondary address beyond 30
    "GPIB0::9::1::2::INSTR", // too many fields
    "GPIBx::9::INSTR",       // board is no number
    "GPIB0::-1::INSTR",
    "GPIB0::9::INSTRX",
    "GPIB0::::INSTR",
    "GPIB0::9::::INSTR",
    "GPIB0::9::INSTR::",
    "GPIB0::9::SOCKET",   // only TCPIP has sockets
    "VXI0::256::INSTR",   // logical address beyond 255
    "VXI0::72::0::INSTR", // only the GPIB-VXI form takes PyVISA's extra 0
    "GPIB-VXI0::72::1::INSTR",
    "GPIB-VXI0::INSTR",
    "TCPIP0::bench-host::SOCKET",
    "TCPIP0::bench-host::port::SOCKET",
    "TCPIP0::bad host::INSTR",
    "USB0::1::2::3::INSTR",
    "PXI0::1::INSTR",
    "ASRL1::2::INSTR",
    "GPIB0::123456::INSTR",
};

class InvalidResourceName : public testing::TestWithParam<std::string> {};

TEST_P(InvalidResourceName, IsRefused) {
    EXPECT_FALSE(CResourceName::Parse(GetParam()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidResourceName, testing::ValuesIn(kInvalidNames));

struct SNamePair {
    std::string a;
    std::string b;
    bool same;
};

// The first pair is equal although the canonical texts differ, "GPIB0::9::INSTR" against
// "GPIB0::9::0::INSTR"; any other secondary address makes a different instrument. Host names
// compare without regard to case, and a GPIB-VXI name never equals a VXI name with the same
// logical address.
const std::vector<SNamePair> kNamePairs = {
    {"GPIB0::9::INSTR", "gpib0::9::0::instr", true}, // PyVISA adds secondary 0
    {"GPIB0::9::INSTR", "GPIB::9", true},
    {"GPIB0::9::INSTR", "GPIB0::9::1::INSTR", false},
    {"GPIB0::9::INSTR", "GPIB1::9::INSTR", false},
    {"GPIB0::9::INSTR", "GPIB0::10::INSTR", false},
    {"GPIB-VXI0::72::INSTR", "GPIB-VXI0::72::0::INSTR", true},
    {"GPIB-VXI0::72::INSTR", "VXI0::72::INSTR", false},
    {"VXI0::72::INSTR", "VXI0::73::INSTR", false},
    {"TCPIP0::HOST::INSTR", "tcpip0::host::inst0::INSTR", true},
    {"TCPIP0::host::5025::SOCKET", "TCPIP0::host::5026::SOCKET", false},
    {"TCPIP0::host::5025::SOCKET", "TCPIP0::host::INSTR", false},
};

class ResourceNamePair : public testing::TestWithParam<SNamePair> {};

TEST_P(ResourceNamePair, ComparesAsTheSameResourceOrNot) {
    const auto a = CResourceName::Parse(GetParam().a);
    const auto b = CResourceName::Parse(GetParam().b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->SameResource(*b), GetParam().same);
    // The comparison must give the same result in both directions, so the order of the two names
    // does not matter.
    EXPECT_EQ(b->SameResource(*a), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Table, ResourceNamePair, testing::ValuesIn(kNamePairs));

TEST(ResourceNameInterface, BenchInterfaceTextsAreKnown) {
    EXPECT_EQ(CResourceName::InterfaceFromText("GPIB"), VI_INTF_GPIB);
    EXPECT_EQ(CResourceName::InterfaceFromText("vxi"), VI_INTF_VXI);
    EXPECT_EQ(CResourceName::InterfaceFromText("GPIB-VXI"), VI_INTF_GPIB_VXI);
    EXPECT_EQ(CResourceName::InterfaceFromText("TCPIP"), VI_INTF_TCPIP);
    // A refused text gives an empty optional. ASRL is refused here although "ASRL1::INSTR" parses
    // as a resource name, so one check cannot stand in for the other.
    EXPECT_FALSE(CResourceName::InterfaceFromText("USB").has_value());
    EXPECT_FALSE(CResourceName::InterfaceFromText("ASRL").has_value()); // not simulated
}

} // namespace
} // namespace simvisa
