// Connection end to end: the real libsimvisa.so and libkvq7315s_32.so (or a
// stand-in where a case needs one), one bench per case, every box and dialog
// recorded.
#include "instr/InstrConnector.h"

#include "app/WaitCursor.h"
#include "instr/InstrObj.h"
#include "instr/SelectInstrDlg.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/instr/InstrFixture.h"
#include "tests/support/FakeInstrument.h"
#include "visa/SharedLibrary.h"

#include <QComboBox>
#include <QDialog>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace sfp {

namespace {

// Connects the program to a chosen set of libraries, a bench and a command line, then compares
// what that leaves behind: the instrument, the application's fields, the dialogs offered and the
// boxes shown. A table of cases feeds one parameterised test, which sets up the libraries and the
// scripted operator first, because connecting uses both at once. The trace tests look at the way
// there instead: they turn the trace on before connecting and read from its lines which sessions
// were opened, what was written and how often. The last tests check what the application holds on
// to afterwards, and that an instrument already present is left alone.
enum class Libraries { Bench, NoVisa, NoDriver, DriverWithoutEntryPoint, ManagerFails };

// Negative, so it cannot be confused with an entry's index in the list.
constexpr int kCancel = -1;
// The status colours expected for a live instrument and for any other outcome.
const QColor kGreen(0, 255, 0);
const QColor kDarkGray(64, 64, 64);

// One row of the table: the first members are what the test sets up, those from live on are what
// it expects to find.
struct ConnectCase {
    const char *name;
    Libraries libraries;
    // Used only where the simulated VISA library is loaded; the NoVisa and ManagerFails set-ups do
    // not read it.
    const char *bench;
    const char *commandLine;
    std::vector<int> picks; // for each Select Instrument dialog in turn: the entry, or kCancel
    // What connection leaves:
    bool live;
    // The resource without its "::INSTR" once one is adopted, even if its init then fails; before
    // that, a short reason such as "No Visa" or "Cancelled".
    const char *addressText;
    // -1 is an adopted resource without a known slot, as on plain GPIB; 0 means that nothing was
    // adopted.
    int slot;
    // Follows the same rule as slot but is separate from it: one GPIB-VXI case has slot 4 and
    // logical address -1.
    int logicalAddress;
    // In these cases 1 goes with GPIB, 2 with VXI and 3 with GPIB-VXI; 0 means no resource was
    // adopted.
    short interfaceType;
    // Stays 1 in the cases that end without a live instrument, since no card is selected there.
    short card;
    std::vector<QStringList> dialogs; // the entries each dialog offered
    // Compared whole and in order, so an empty list demands that no box appears.
    QStringList messages;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const ConnectCase &c, std::ostream *os) {
    *os << c.name;
}

// Both ends are included, so (1, 3) gives three entries and (2, 2) just one; gaps are made by
// joining calls. The two spaces after the number belong to the entry and are compared too.
QStringList CardEntries(int first, int last) {
    QStringList entries;
    for (int card = first; card <= last; ++card)
        entries << QStringLiteral("Card %1  ").arg(card);
    return entries;
}

// Called while kCases is initialised, which is before main, so the string table has to work
// without an application object.
QString Text(int id) {
    return LoadString(id);
}

// These must stay above kCases, which copies them: within one source file, such objects are
// initialised from top to bottom.
const QString kGpib = QStringLiteral("GPIB0::9::INSTR");
const QString kGpibVxi = QStringLiteral("GPIB-VXI0::72::INSTR");

// Fields before any adoption: slot 0, logical address 0, interface 0.
const std::vector<ConnectCase> kCases = {
    // Found and taken without asking.
    {.name = "OneGpibSwitchboxIsTakenWithoutDialog",
     .libraries = Libraries::Bench,
     .bench = "gpib-switchbox.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    {.name = "VxiSwitchboxIsIdentifiedByMakerAndModel",
     .libraries = Libraries::Bench,
     .bench = "vxi-switchbox.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 2,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    {.name = "GpibVxiIsPreferredOverGpib",
     .libraries = Libraries::Bench,
     .bench = "gpib-and-gpib-vxi.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB-VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 3,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    {.name = "CardScanRetriesUnansweredQueries",
     .libraries = Libraries::Bench,
     .bench = "gpib-card-query-retried.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    // The operator chooses.
    {.name = "HighCardShowsDialogAndGpibIsChosen",
     .libraries = Libraries::Bench,
     .bench = "gpib-high-card-and-gpib-vxi.json",
     .commandLine = "",
     .picks = {0},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 9,
     .dialogs = {{kGpib, kGpibVxi}},
     .messages = {}},
    {.name = "HighCardShowsDialogAndGpibVxiIsChosen",
     .libraries = Libraries::Bench,
     .bench = "gpib-high-card-and-gpib-vxi.json",
     .commandLine = "",
     .picks = {1},
     .live = true,
     .addressText = "GPIB-VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 3,
     .card = 1,
     .dialogs = {{kGpib, kGpibVxi}},
     .messages = {}},
    {.name = "NoIdentificationAlwaysAsks",
     .libraries = Libraries::Bench,
     .bench = "gpib-switchbox.json",
     .commandLine = "/n",
     .picks = {0},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {{kGpib}},
     .messages = {}},
    // Not a switchbox: the driver's "*CLS" at init is an unknown header there, which the
    // first card query of card selection reports.
    {.name = "NoIdentificationOffersEveryResource",
     .libraries = Libraries::Bench,
     .bench = "gpib-plain-instrument.json",
     .commandLine = "-N",
     .picks = {0},
     .live = true,
     .addressText = "GPIB0::22",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {{QStringLiteral("GPIB0::22::INSTR")}},
     .messages = {QStringLiteral("Instrument reports error: -113 Undefined header")}},
    // Named on the command line: no search, no card selection.
    {.name = "ResourceNamedOnCommandLine",
     .libraries = Libraries::Bench,
     .bench = "vxi-switchbox.json",
     .commandLine = "-a vxi0::72::instr",
     .picks = {},
     .live = true,
     .addressText = "VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 2,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    {.name = "NamedResourceSkipsCardSelection",
     .libraries = Libraries::Bench,
     .bench = "cards-2-and-5.json",
     .commandLine = "/A   GPIB0::9::INSTR /r",
     .picks = {},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    // Card selection.
    {.name = "LogicalAddress73TriesCard2First",
     .libraries = Libraries::Bench,
     .bench = "gpib-vxi-la-73.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB-VXI0::73",
     .slot = 4,
     .logicalAddress = 73,
     .interfaceType = 3,
     .card = 2,
     .dialogs = {},
     .messages = {}},
    {.name = "UnknownLogicalAddressGoesToTheCardScan",
     .libraries = Libraries::Bench,
     .bench = "gpib-vxi-no-logical-address.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB-VXI0::74",
     .slot = 4,
     .logicalAddress = -1,
     .interfaceType = 3,
     .card = 2,
     .dialogs = {},
     .messages = {}},
    {.name = "TwoSwitchboxCardsAskWhichOne",
     .libraries = Libraries::Bench,
     .bench = "cards-2-and-5.json",
     .commandLine = "",
     .picks = {1},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 5,
     .dialogs = {CardEntries(2, 2) + CardEntries(5, 5)},
     .messages = {}},
    {.name = "FirstCardIsTakenWhenChosen",
     .libraries = Libraries::Bench,
     .bench = "cards-2-and-5.json",
     .commandLine = "",
     .picks = {0},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 2,
     .dialogs = {CardEntries(2, 2) + CardEntries(5, 5)},
     .messages = {}},
    {.name = "CancelledCardChoiceKeepsFirstMatch",
     .libraries = Libraries::Bench,
     .bench = "cards-2-and-5.json",
     .commandLine = "",
     .picks = {kCancel},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 2,
     .dialogs = {CardEntries(2, 2) + CardEntries(5, 5)},
     .messages = {}},
    {.name = "CardOneNoneLeavesCard1",
     .libraries = Libraries::Bench,
     .bench = "card-1-none.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB-VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 3,
     .card = 1,
     .dialogs = {},
     .messages = {}},
    {.name = "CardQueryWithQueuedErrorIsReportedAndScanGoesOn",
     .libraries = Libraries::Bench,
     .bench = "gpib-card-scan-error.json",
     .commandLine = "",
     .picks = {2},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 3,
     .dialogs = {CardEntries(1, 3)},
     .messages = {QStringLiteral("Instrument reports error: -310 System error")}},
    {.name = "CardQueryTimeOutEndsScan",
     .libraries = Libraries::Bench,
     .bench = "gpib-card-scan-timeout.json",
     .commandLine = "",
     .picks = {},
     .live = true,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_TIME_OUT)}},
    // The non-live instrument.
    {.name = "VisaMissing",
     .libraries = Libraries::NoVisa,
     .bench = "",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Visa",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_VISA)}},
    {.name = "DriverMissing",
     .libraries = Libraries::NoDriver,
     .bench = "gpib-switchbox.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No kvq7315s_32.dll",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_DRIVER)}},
    {.name = "DriverWithoutEntryPoint",
     .libraries = Libraries::DriverWithoutEntryPoint,
     .bench = "gpib-switchbox.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No kvq7315s_32.dll",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_DRIVER)}},
    {.name = "DefaultManagerFails",
     .libraries = Libraries::ManagerFails,
     .bench = "",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Default RM",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_DEFAULT_RM)}},
    {.name = "NoResources",
     .libraries = Libraries::Bench,
     .bench = "no-instrument.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Instrument",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_INSTRUMENT)}},
    {.name = "GpibInstrumentThatIsNoSwitchbox",
     .libraries = Libraries::Bench,
     .bench = "gpib-plain-instrument.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Instrument",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_INSTRUMENT)}},
    {.name = "GpibSwitchboxWithoutSwitchboxCard",
     .libraries = Libraries::Bench,
     .bench = "gpib-wrong-cards.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Instrument",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_INSTRUMENT)}},
    {.name = "VxiInstrumentOfAnotherModel",
     .libraries = Libraries::Bench,
     .bench = "vxi-other-instrument.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Instrument",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_INSTRUMENT)}},
    {.name = "CardScanGivesUpAfterThreeRetries",
     .libraries = Libraries::Bench,
     .bench = "gpib-card-query-fails.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "No Instrument",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_NO_INSTRUMENT)}},
    {.name = "CancelledInstrumentChoice",
     .libraries = Libraries::Bench,
     .bench = "gpib-high-card-and-gpib-vxi.json",
     .commandLine = "",
     .picks = {kCancel},
     .live = false,
     .addressText = "Cancelled",
     .slot = 0,
     .logicalAddress = 0,
     .interfaceType = 0,
     .card = 1,
     .dialogs = {{kGpib, kGpibVxi}},
     .messages = {}},
    // A non-live instrument has no cards to choose from, whatever the interface.
    {.name = "InitFailsOnGpibUsesCard1WithoutDialog",
     .libraries = Libraries::Bench,
     .bench = "init-fails.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "GPIB0::9",
     .slot = -1,
     .logicalAddress = -1,
     .interfaceType = 1,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_INIT_FAILED)}},
    {.name = "InitFailsOnGpibVxiUsesCard1",
     .libraries = Libraries::Bench,
     .bench = "init-fails-gpib-vxi.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "GPIB-VXI0::73",
     .slot = 4,
     .logicalAddress = 73,
     .interfaceType = 3,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_INIT_FAILED)}},
    {.name = "InitFailsOnVxiUsesCard1",
     .libraries = Libraries::Bench,
     .bench = "init-fails-vxi.json",
     .commandLine = "",
     .picks = {},
     .live = false,
     .addressText = "VXI0::72",
     .slot = 3,
     .logicalAddress = 72,
     .interfaceType = 2,
     .card = 1,
     .dialogs = {},
     .messages = {Text(ids::IDS_INIT_FAILED)}},
};

// Holds the set-up steps that depend on the case; both have to run before the connection is made.
class ConnectionTest : public InstrFixture, public ::testing::WithParamInterface<ConnectCase> {
protected:
    // The two driver failures still get a bench, so that VISA itself works and the driver is the
    // only thing that can stop the connection.
    void PrepareLibraries(const ConnectCase &c) {
        switch (c.libraries) {
        case Libraries::Bench:
            UseBench(QString::fromLatin1(c.bench));
            break;
        case Libraries::NoVisa:
            UseNoVisa();
            break;
        case Libraries::NoDriver:
            UseBench(QString::fromLatin1(c.bench));
            // A path with no library behind it, so loading fails; the next case has a library that
            // lacks an entry point. The table expects the same box and address text for both.
            UseDriver(SFP_BIN_DIR "/no-such-driver-library.so");
            break;
        case Libraries::DriverWithoutEntryPoint:
            UseBench(QString::fromLatin1(c.bench));
            UseDriver(SFP_FAKE_DRIVER_NO_ROUTOPEN);
            break;
        case Libraries::ManagerFails:
            UseVisa(SFP_FAKE_VISA_NO_MANAGER);
            break;
        }
    }

    // Answers each Select Instrument dialog with the case's next pick.
    void AnswerDialogs(const ConnectCase &c) {
        // The handler runs after this method has returned, so it takes its own copy of the case;
        // the dialogs it sees are recorded in the fixture.
        modal.SetDialogHandler([this, c](QDialog *dialog) {
            // The cast gives null for any other kind of dialog, which fails the test here. The
            // ASSERT leaves only the handler, not the test body.
            auto *select = qobject_cast<CSelectInstrDlg *>(dialog);
            ASSERT_NE(select, nullptr);
            QStringList entries;
            for (int i = 0; i < select->List()->count(); ++i)
                entries << select->List()->itemText(i);
            // Recorded before the answer, so a cancelled dialog counts as well and the size tells
            // which dialog this is.
            offered.push_back(entries);
            EXPECT_EQ(select->List()->currentIndex(), 0) << "the first entry starts selected";
            const std::size_t n = offered.size() - 1;
            // n counts dialogs from 0. With picks {1}, the first dialog takes entry 1; a second
            // has n = 1, which is past the end, and is cancelled. An unexpected dialog thus gets
            // an answer, and shows up in the comparison of offered.
            const int pick = n < c.picks.size() ? c.picks[n] : kCancel;
            if (pick == kCancel) {
                select->reject();
                return;
            }
            // The choice has to be in place before accept() closes the dialog.
            select->List()->setCurrentIndex(pick);
            select->accept();
        });
    }

    // The entries of each dialog in the order shown, filled by the handler and compared with the
    // case's dialogs.
    std::vector<QStringList> offered;
};

// Runs once per row, and checks all fields even after a mismatch, so one run shows everything a
// case got wrong.
TEST_P(ConnectionTest, LeavesTheInstrumentAndFieldsOfTheCase) {
    const ConnectCase &c = GetParam();
    PrepareLibraries(c);
    AnswerDialogs(c);
    // The application is made only now, after the libraries and the dialog handler are in place.
    MakeApp(QString::fromLatin1(c.commandLine)).ConnectInstrument();

    // Failed connections must leave an instrument object too, one that is not live. The checks
    // below dereference it, hence ASSERT.
    ASSERT_NE(app->m_pInstr, nullptr);
    EXPECT_EQ(app->m_pInstr->m_live, c.live);
    EXPECT_EQ(app->m_statusColor, c.live ? kGreen : kDarkGray);
    EXPECT_EQ(app->m_addressText, QString::fromLatin1(c.addressText));
    EXPECT_EQ(app->m_slot, c.slot);
    EXPECT_EQ(app->m_logicalAddress, c.logicalAddress);
    EXPECT_EQ(app->m_interfaceType, c.interfaceType);
    EXPECT_EQ(app->m_cardNumber, c.card);
    // Checks the number of dialogs as well as their entries: a case with no dialogs fails if one
    // was shown.
    EXPECT_EQ(offered, c.dialogs);
    EXPECT_EQ(modal.texts(), c.messages);
    for (const auto &box : modal.boxes) {
        EXPECT_EQ(box.caption, LoadString(ids::IDS_APP_TITLE));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }
    // Each wait cursor begun must have been ended, on the failing and cancelled paths too.
    EXPECT_EQ(wait_cursor::Depth(), 0);
    // The application's accessors must agree with the fields checked above, and the driver must
    // give back the two-second time-out in milliseconds.
    if (c.live) {
        EXPECT_EQ(app->CardNumber(), c.card);
        EXPECT_EQ(app->InterfaceType(), c.interfaceType);
        EXPECT_EQ(app->m_pInstr->GetTimeOut(), 2000);
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectionTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- What the trace shows ----

using ConnectionTraceTest = InstrFixture;

// The object of a trace line, and "vi=<n>" of a viOpen line.
QString Field(const QString &line, int n) {
    return line.section(QLatin1Char(' '), n, n);
}

TEST_F(ConnectionTraceTest, NamedResourceIsOpenedWithoutSearch) {
    TraceVisa();
    // The name is typed in lower case on purpose: the trace must show it in its upper-case form.
    Connect(QStringLiteral("vxi-switchbox.json"), QStringLiteral("-a vxi0::72::instr"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    // Not one search is allowed, by the program or by the driver.
    EXPECT_TRUE(TraceOf(QStringLiteral("viFindRsrc")).isEmpty());
    const QStringList opens = TraceOf(QStringLiteral("viOpen"));
    // Without this an empty trace would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(opens.isEmpty());
    for (const QString &open : opens)
        EXPECT_EQ(Field(open, 3), QStringLiteral("VXI0::72::INSTR"));
}

// A VXI resource is identified by maker and model from its attributes, so nothing may be written
// to or read from it while it is only a candidate.
TEST_F(ConnectionTraceTest, VxiCandidateNeedsNoMessageExchange) {
    TraceVisa();
    Connect(QStringLiteral("vxi-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    // Everything before the driver opens its own resource manager is the program's.
    const QStringList lines = TraceLines();
    int managers = 0;
    for (const QString &line : lines) {
        const QString function = Field(line, 1);
        // The count goes up only on lines that open a manager. The first makes it 1 and the walk
        // goes on; the second makes it 2 and ends the walk before the driver's own messages are
        // reached.
        if (function == QLatin1String("viOpenDefaultRM") && ++managers == 2)
            break;
        EXPECT_NE(function, QLatin1String("viWrite")) << line.toStdString();
        EXPECT_NE(function, QLatin1String("viRead")) << line.toStdString();
    }
    // Shows that the walk ended at the driver's manager and did not simply run out of lines.
    EXPECT_EQ(managers, 2);
}

TEST_F(ConnectionTraceTest, CardScanTriesEachCardFourTimesAtMost) {
    TraceVisa();
    Connect(QStringLiteral("gpib-card-query-fails.json"));
    int card1 = 0;
    for (const QString &write : TraceOf(QStringLiteral("viWrite"))) {
        // When card 1 never answers, the scan must give up on the whole resource and not move on
        // to the next card.
        EXPECT_FALSE(write.contains(QLatin1String("SYST:CTYP? 2"))) << "the resource is rejected";
        // The trace shows the message in quotes with its line feed as a backslash and an n.
        // Matching up to the closing quote counts card 1 alone, not card 10 or above.
        card1 += write.contains(QLatin1String("\"SYST:CTYP? 1\\n\"")) ? 1 : 0;
    }
    // The first try is not a retry, hence the added 1; the four of the test's name holds while the
    // constant is 3.
    EXPECT_EQ(card1, 1 + CInstrConnector::kCardQueryRetries);
}

// Every session the program opens on its own resource manager (candidate
// tests, adoption) is closed again.
TEST_F(ConnectionTraceTest, ProgramSessionsAreClosed) {
    TraceVisa();
    Connect(QStringLiteral("gpib-and-gpib-vxi.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    const QStringList managers = TraceOf(QStringLiteral("viOpenDefaultRM"));
    ASSERT_EQ(managers.size(), 2); // the program's, then the driver's
    // The manager's handle tells the program's sessions from the driver's, which are opened on the
    // second manager.
    const QString manager = Field(managers.front(), 2);
    int opened = 0;
    QStringList open;
    for (const QString &line : TraceLines()) {
        const QString function = Field(line, 1);
        // Only opens that ended with status 0 count: a failed one leaves no session to close.
        if (function == QLatin1String("viOpen") && Field(line, 2) == manager &&
            line.endsWith(QLatin1String("0x00000000"))) {
            ++opened;
            // Drops the leading "vi=", so "vi=7" becomes "7" and can be compared with the object
            // of a viClose line.
            open << Field(line, 4).mid(3);
        } else if (function == QLatin1String("viClose")) {
            // Closing anything not in the list, such as a manager or a driver session, changes
            // nothing. The lines are taken in order, so a number given out again after its close
            // is listed anew.
            open.removeAll(Field(line, 2));
        }
    }
    EXPECT_EQ(opened, 3); // two candidate tests and the adoption
    // Any handle left here was opened by the program and not closed; the message lists them.
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(',')).toStdString();
}

TEST_F(ConnectionTraceTest, ResetSwitchResetsAtInit) {
    TraceVisa();
    Connect(QStringLiteral("gpib-switchbox.json"), QStringLiteral("/r"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    // Exactly one: the switch must not cause a second reset on top of the driver's.
    EXPECT_TRUE(TraceLines().filter(QLatin1String("\"*RST\\n\"")).size() == 1);
}

// A host name such as lab-rack7 is not the reset switch; the switch after the name is.
TEST_F(ConnectionTraceTest, ResourceNameHoldingTheResetLettersDoesNotReset) {
    // The two command lines differ only in the switch at the end, so a difference in resets can
    // come only from that.
    const struct {
        const char *commandLine;
        int resets;
    } cases[] = {{"-a TCPIP0::lab-rack7::inst0::INSTR", 0},
                 {"-a TCPIP0::lab-rack7::inst0::INSTR -r", 1}};
    // Counts over the whole trace, which may still hold lines of the earlier pass, so the loop
    // compares differences and not totals.
    const auto resetsSoFar = [this] {
        return TraceLines().filter(QLatin1String("\"*RST\\n\"")).size();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Puts the simulator back to its starting state, so that relays opened by one pass cannot
        // affect the next.
        ResetSimulator();
        TraceVisa();
        // Taken after the trace is on and before connecting, so the difference below covers this
        // connection alone.
        const qsizetype before = resetsSoFar();
        Connect(QStringLiteral("tcpip-lab-rack.json"), QString::fromLatin1(c.commandLine));
        ASSERT_TRUE(app->m_pInstr->m_live);
        EXPECT_EQ(resetsSoFar() - before, c.resets);
        std::string closed;
        app->m_pInstr->QueryClosedList(closed);
        // Guards the index below: an answer of ten characters or fewer has no flag for channel 5.
        ASSERT_GT(closed.size(), 10u);
        // The flags are one character each with commas between, so channel n is at index 2n and
        // channel 5 at 10. The bench has it closed at first: still '1' shows that no reset took
        // place, '0' that one did.
        EXPECT_EQ(closed[10], c.resets == 0 ? '1' : '0') << "channel 5 of card 1";
        // The application goes before the next pass resets the simulator under it, so its sessions
        // do not outlast the state they belong to.
        app.reset();
        unsetenv("SIMVISA_LOG");
    }
}

// The counterpart of the /r test on the same bench: a GPIB switchbox keeps its relays as they were
// unless the operator asks for a reset.
TEST_F(ConnectionTraceTest, NoResetWithoutSwitchOnGpib) {
    TraceVisa();
    Connect(QStringLiteral("gpib-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_TRUE(TraceLines().filter(QLatin1String("\"*RST\\n\"")).isEmpty());
}

TEST_F(ConnectionTraceTest, VxiInterfaceIsResetAtInit) {
    TraceVisa();
    // No switch is given, so the one reset counted below comes from the interface being VXI.
    Connect(QStringLiteral("vxi-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_EQ(TraceLines().filter(QLatin1String("\"*RST\\n\"")).size(), 1);
}

TEST_F(ConnectionTraceTest, DriverSessionGetsTwoSecondTimeOut) {
    TraceVisa();
    Connect(QStringLiteral("gpib-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    const QStringList sets = TraceOf(QStringLiteral("viSetAttribute"));
    ASSERT_FALSE(sets.isEmpty());
    // The last setting is the one that stays in force; earlier calls may set other attributes or
    // values.
    EXPECT_TRUE(sets.last().contains(QLatin1String(":=2000"))) << sets.last().toStdString();
}

// ---- The libraries stay loaded ----

TEST_F(ConnectionTraceTest, LiveConnectionKeepsBothLibrariesAndTheManager) {
    Connect(QStringLiteral("gpib-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    ASSERT_NE(app->m_visaLibrary, nullptr);
    ASSERT_NE(app->m_driverLibrary, nullptr);
    // The instrument calls into both libraries for as long as it lives, so unloading either after
    // connecting would leave it with pointers to code that is gone.
    EXPECT_TRUE(app->m_visaLibrary->IsLoaded());
    EXPECT_TRUE(app->m_driverLibrary->IsLoaded());
    // 0 is VISA's null object, so this asks for a manager that is still held.
    EXPECT_NE(app->m_visaManager, 0u);
}

TEST_F(ConnectionTraceTest, ExistingInstrumentIsKept) {
    // The bench has a switchbox that would connect, so an unchanged application shows that nothing
    // was tried, not that nothing was found.
    UseBench(QStringLiteral("gpib-switchbox.json"));
    MakeApp();
    app->m_pInstr = std::make_unique<CFakeInstrument>();
    // Kept only to compare addresses; the application owns the instrument.
    const CInstrObj *before = app->m_pInstr.get();
    app->ConnectInstrument();
    EXPECT_EQ(app->m_pInstr.get(), before);
    // The address text and card number must still be those of an application that has not
    // connected.
    EXPECT_EQ(app->m_addressText, QStringLiteral("Unknown"));
    EXPECT_EQ(app->m_cardNumber, 1);
    // No library was even loaded, so the check for an existing instrument comes before any other
    // step of connecting.
    EXPECT_EQ(app->m_visaLibrary, nullptr);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(wait_cursor::Depth(), 0);
}

} // namespace

} // namespace sfp
