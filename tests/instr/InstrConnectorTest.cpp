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

namespace {

enum class Libraries { Bench, NoVisa, NoDriver, DriverWithoutEntryPoint, ManagerFails };

constexpr int kCancel = -1;
const QColor kGreen(0, 255, 0);
const QColor kDarkGray(64, 64, 64);

struct ConnectCase {
    const char *name;
    Libraries libraries;
    const char *bench;
    const char *commandLine;
    std::vector<int> picks; // for each Select Instrument dialog in turn: the entry, or kCancel
    // What connection leaves:
    bool live;
    const char *addressText;
    int slot;
    int logicalAddress;
    short interfaceType;
    short card;
    std::vector<QStringList> dialogs; // the entries each dialog offered
    QStringList messages;
};

void PrintTo(const ConnectCase &c, std::ostream *os) {
    *os << c.name;
}

QStringList CardEntries(int first, int last) {
    QStringList entries;
    for (int card = first; card <= last; ++card)
        entries << QStringLiteral("Card %1  ").arg(card);
    return entries;
}

QString Text(int id) {
    return LoadString(id);
}

const QString kGpib = QStringLiteral("GPIB0::9::INSTR");
const QString kGpibVxi = QStringLiteral("GPIB-VXI0::72::INSTR");

// Fields before any adoption: slot 0, logical address 0, interface 0.
const std::vector<ConnectCase> kCases = {
    // Found and taken without asking.
    {"OneGpibSwitchboxIsTakenWithoutDialog",
     Libraries::Bench,
     "gpib-switchbox.json",
     "",
     {},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {},
     {}},
    {"VxiSwitchboxIsIdentifiedByMakerAndModel",
     Libraries::Bench,
     "vxi-switchbox.json",
     "",
     {},
     true,
     "VXI0::72",
     3,
     72,
     2,
     1,
     {},
     {}},
    {"GpibVxiIsPreferredOverGpib",
     Libraries::Bench,
     "gpib-and-gpib-vxi.json",
     "",
     {},
     true,
     "GPIB-VXI0::72",
     3,
     72,
     3,
     1,
     {},
     {}},
    {"CardScanRetriesUnansweredQueries",
     Libraries::Bench,
     "gpib-card-query-retried.json",
     "",
     {},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {},
     {}},
    // The operator chooses.
    {"HighCardShowsDialogAndGpibIsChosen",
     Libraries::Bench,
     "gpib-high-card-and-gpib-vxi.json",
     "",
     {0},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     9,
     {{kGpib, kGpibVxi}},
     {}},
    {"HighCardShowsDialogAndGpibVxiIsChosen",
     Libraries::Bench,
     "gpib-high-card-and-gpib-vxi.json",
     "",
     {1},
     true,
     "GPIB-VXI0::72",
     3,
     72,
     3,
     1,
     {{kGpib, kGpibVxi}},
     {}},
    {"NoIdentificationAlwaysAsks",
     Libraries::Bench,
     "gpib-switchbox.json",
     "/n",
     {0},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {{kGpib}},
     {}},
    // Not a switchbox: the driver's "*CLS" at init is an unknown header there, which the
    // first card query of card selection reports.
    {"NoIdentificationOffersEveryResource",
     Libraries::Bench,
     "gpib-plain-instrument.json",
     "-N",
     {0},
     true,
     "GPIB0::22",
     -1,
     -1,
     1,
     1,
     {{QStringLiteral("GPIB0::22::INSTR")}},
     {QStringLiteral("Instrument reports error: -113 Undefined header")}},
    // Named on the command line: no search, no card selection.
    {"ResourceNamedOnCommandLine",
     Libraries::Bench,
     "vxi-switchbox.json",
     "-a vxi0::72::instr",
     {},
     true,
     "VXI0::72",
     3,
     72,
     2,
     1,
     {},
     {}},
    {"NamedResourceSkipsCardSelection",
     Libraries::Bench,
     "cards-2-and-5.json",
     "/A   GPIB0::9::INSTR /r",
     {},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {},
     {}},
    // Card selection.
    {"LogicalAddress73TriesCard2First",
     Libraries::Bench,
     "gpib-vxi-la-73.json",
     "",
     {},
     true,
     "GPIB-VXI0::73",
     4,
     73,
     3,
     2,
     {},
     {}},
    {"UnknownLogicalAddressGoesToTheCardScan",
     Libraries::Bench,
     "gpib-vxi-no-logical-address.json",
     "",
     {},
     true,
     "GPIB-VXI0::74",
     4,
     -1,
     3,
     2,
     {},
     {}},
    {"TwoSwitchboxCardsAskWhichOne",
     Libraries::Bench,
     "cards-2-and-5.json",
     "",
     {1},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     5,
     {CardEntries(2, 2) + CardEntries(5, 5)},
     {}},
    {"FirstCardIsTakenWhenChosen",
     Libraries::Bench,
     "cards-2-and-5.json",
     "",
     {0},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     2,
     {CardEntries(2, 2) + CardEntries(5, 5)},
     {}},
    {"CancelledCardChoiceKeepsFirstMatch",
     Libraries::Bench,
     "cards-2-and-5.json",
     "",
     {kCancel},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     2,
     {CardEntries(2, 2) + CardEntries(5, 5)},
     {}},
    {"CardOneNoneLeavesCard1",
     Libraries::Bench,
     "card-1-none.json",
     "",
     {},
     true,
     "GPIB-VXI0::72",
     3,
     72,
     3,
     1,
     {},
     {}},
    {"CardQueryWithQueuedErrorIsReportedAndScanGoesOn",
     Libraries::Bench,
     "gpib-card-scan-error.json",
     "",
     {2},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     3,
     {CardEntries(1, 3)},
     {QStringLiteral("Instrument reports error: -310 System error")}},
    {"CardQueryTimeOutEndsScan",
     Libraries::Bench,
     "gpib-card-scan-timeout.json",
     "",
     {},
     true,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {},
     {Text(ids::IDS_TIME_OUT)}},
    // The non-live instrument.
    {"VisaMissing",
     Libraries::NoVisa,
     "",
     "",
     {},
     false,
     "No Visa",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_VISA)}},
    {"DriverMissing",
     Libraries::NoDriver,
     "gpib-switchbox.json",
     "",
     {},
     false,
     "No kvq7315s_32.dll",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_DRIVER)}},
    {"DriverWithoutEntryPoint",
     Libraries::DriverWithoutEntryPoint,
     "gpib-switchbox.json",
     "",
     {},
     false,
     "No kvq7315s_32.dll",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_DRIVER)}},
    {"DefaultManagerFails",
     Libraries::ManagerFails,
     "",
     "",
     {},
     false,
     "No Default RM",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_DEFAULT_RM)}},
    {"NoResources",
     Libraries::Bench,
     "no-instrument.json",
     "",
     {},
     false,
     "No Instrument",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_INSTRUMENT)}},
    {"GpibInstrumentThatIsNoSwitchbox",
     Libraries::Bench,
     "gpib-plain-instrument.json",
     "",
     {},
     false,
     "No Instrument",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_INSTRUMENT)}},
    {"GpibSwitchboxWithoutSwitchboxCard",
     Libraries::Bench,
     "gpib-wrong-cards.json",
     "",
     {},
     false,
     "No Instrument",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_INSTRUMENT)}},
    {"VxiInstrumentOfAnotherModel",
     Libraries::Bench,
     "vxi-other-instrument.json",
     "",
     {},
     false,
     "No Instrument",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_INSTRUMENT)}},
    {"CardScanGivesUpAfterThreeRetries",
     Libraries::Bench,
     "gpib-card-query-fails.json",
     "",
     {},
     false,
     "No Instrument",
     0,
     0,
     0,
     1,
     {},
     {Text(ids::IDS_NO_INSTRUMENT)}},
    {"CancelledInstrumentChoice",
     Libraries::Bench,
     "gpib-high-card-and-gpib-vxi.json",
     "",
     {kCancel},
     false,
     "Cancelled",
     0,
     0,
     0,
     1,
     {{kGpib, kGpibVxi}},
     {}},
    // A non-live instrument has no cards to choose from, whatever the interface.
    {"InitFailsOnGpibUsesCard1WithoutDialog",
     Libraries::Bench,
     "init-fails.json",
     "",
     {},
     false,
     "GPIB0::9",
     -1,
     -1,
     1,
     1,
     {},
     {Text(ids::IDS_INIT_FAILED)}},
    {"InitFailsOnGpibVxiUsesCard1",
     Libraries::Bench,
     "init-fails-gpib-vxi.json",
     "",
     {},
     false,
     "GPIB-VXI0::73",
     4,
     73,
     3,
     1,
     {},
     {Text(ids::IDS_INIT_FAILED)}},
    {"InitFailsOnVxiUsesCard1",
     Libraries::Bench,
     "init-fails-vxi.json",
     "",
     {},
     false,
     "VXI0::72",
     3,
     72,
     2,
     1,
     {},
     {Text(ids::IDS_INIT_FAILED)}},
};

class ConnectionTest : public InstrFixture, public ::testing::WithParamInterface<ConnectCase> {
protected:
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
        modal.SetDialogHandler([this, c](QDialog *dialog) {
            auto *select = qobject_cast<CSelectInstrDlg *>(dialog);
            ASSERT_NE(select, nullptr);
            QStringList entries;
            for (int i = 0; i < select->List()->count(); ++i)
                entries << select->List()->itemText(i);
            offered.push_back(entries);
            EXPECT_EQ(select->List()->currentIndex(), 0) << "the first entry starts selected";
            const std::size_t n = offered.size() - 1;
            const int pick = n < c.picks.size() ? c.picks[n] : kCancel;
            if (pick == kCancel) {
                select->reject();
                return;
            }
            select->List()->setCurrentIndex(pick);
            select->accept();
        });
    }

    std::vector<QStringList> offered;
};

TEST_P(ConnectionTest, LeavesTheInstrumentAndFieldsOfTheCase) {
    const ConnectCase &c = GetParam();
    PrepareLibraries(c);
    AnswerDialogs(c);
    MakeApp(QString::fromLatin1(c.commandLine)).ConnectInstrument();

    ASSERT_NE(app->m_pInstr, nullptr);
    EXPECT_EQ(app->m_pInstr->m_live, c.live);
    EXPECT_EQ(app->m_statusColor, c.live ? kGreen : kDarkGray);
    EXPECT_EQ(app->m_addressText, QString::fromLatin1(c.addressText));
    EXPECT_EQ(app->m_slot, c.slot);
    EXPECT_EQ(app->m_logicalAddress, c.logicalAddress);
    EXPECT_EQ(app->m_interfaceType, c.interfaceType);
    EXPECT_EQ(app->m_cardNumber, c.card);
    EXPECT_EQ(offered, c.dialogs);
    EXPECT_EQ(modal.texts(), c.messages);
    for (const auto &box : modal.boxes) {
        EXPECT_EQ(box.caption, LoadString(ids::IDS_APP_TITLE));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    if (c.live) {
        EXPECT_EQ(app->CardNumber(), c.card);
        EXPECT_EQ(app->InterfaceType(), c.interfaceType);
        EXPECT_EQ(app->m_pInstr->GetTimeOut(), 2000);
    }
}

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
    Connect(QStringLiteral("vxi-switchbox.json"), QStringLiteral("-a vxi0::72::instr"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_TRUE(TraceOf(QStringLiteral("viFindRsrc")).isEmpty());
    const QStringList opens = TraceOf(QStringLiteral("viOpen"));
    ASSERT_FALSE(opens.isEmpty());
    for (const QString &open : opens)
        EXPECT_EQ(Field(open, 3), QStringLiteral("VXI0::72::INSTR"));
}

TEST_F(ConnectionTraceTest, VxiCandidateNeedsNoMessageExchange) {
    TraceVisa();
    Connect(QStringLiteral("vxi-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    // Everything before the driver opens its own resource manager is the program's.
    const QStringList lines = TraceLines();
    int managers = 0;
    for (const QString &line : lines) {
        const QString function = Field(line, 1);
        if (function == QLatin1String("viOpenDefaultRM") && ++managers == 2)
            break;
        EXPECT_NE(function, QLatin1String("viWrite")) << line.toStdString();
        EXPECT_NE(function, QLatin1String("viRead")) << line.toStdString();
    }
    EXPECT_EQ(managers, 2);
}

TEST_F(ConnectionTraceTest, CardScanTriesEachCardFourTimesAtMost) {
    TraceVisa();
    Connect(QStringLiteral("gpib-card-query-fails.json"));
    int card1 = 0;
    for (const QString &write : TraceOf(QStringLiteral("viWrite"))) {
        EXPECT_FALSE(write.contains(QLatin1String("SYST:CTYP? 2"))) << "the resource is rejected";
        card1 += write.contains(QLatin1String("\"SYST:CTYP? 1\\n\"")) ? 1 : 0;
    }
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
    const QString manager = Field(managers.front(), 2);
    int opened = 0;
    QStringList open;
    for (const QString &line : TraceLines()) {
        const QString function = Field(line, 1);
        if (function == QLatin1String("viOpen") && Field(line, 2) == manager &&
            line.endsWith(QLatin1String("0x00000000"))) {
            ++opened;
            open << Field(line, 4).mid(3);
        } else if (function == QLatin1String("viClose")) {
            open.removeAll(Field(line, 2));
        }
    }
    EXPECT_EQ(opened, 3); // two candidate tests and the adoption
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(',')).toStdString();
}

TEST_F(ConnectionTraceTest, ResetSwitchResetsAtInit) {
    TraceVisa();
    Connect(QStringLiteral("gpib-switchbox.json"), QStringLiteral("/r"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_TRUE(TraceLines().filter(QLatin1String("\"*RST\\n\"")).size() == 1);
}

// A host name such as lab-rack7 is not the reset switch; the switch after the name is.
TEST_F(ConnectionTraceTest, ResourceNameHoldingTheResetLettersDoesNotReset) {
    const struct {
        const char *commandLine;
        int resets;
    } cases[] = {{"-a TCPIP0::lab-rack7::inst0::INSTR", 0},
                 {"-a TCPIP0::lab-rack7::inst0::INSTR -r", 1}};
    const auto resetsSoFar = [this] {
        return TraceLines().filter(QLatin1String("\"*RST\\n\"")).size();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine);
        ResetSimulator();
        TraceVisa();
        const qsizetype before = resetsSoFar();
        Connect(QStringLiteral("tcpip-lab-rack.json"), QString::fromLatin1(c.commandLine));
        ASSERT_TRUE(app->m_pInstr->m_live);
        EXPECT_EQ(resetsSoFar() - before, c.resets);
        std::string closed;
        app->m_pInstr->QueryClosedList(closed);
        ASSERT_GT(closed.size(), 10u);
        EXPECT_EQ(closed[10], c.resets == 0 ? '1' : '0') << "channel 5 of card 1";
        app.reset();
        unsetenv("SIMVISA_LOG");
    }
}

TEST_F(ConnectionTraceTest, NoResetWithoutSwitchOnGpib) {
    TraceVisa();
    Connect(QStringLiteral("gpib-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    EXPECT_TRUE(TraceLines().filter(QLatin1String("\"*RST\\n\"")).isEmpty());
}

TEST_F(ConnectionTraceTest, VxiInterfaceIsResetAtInit) {
    TraceVisa();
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
    EXPECT_TRUE(sets.last().contains(QLatin1String(":=2000"))) << sets.last().toStdString();
}

// ---- The libraries stay loaded ----

TEST_F(ConnectionTraceTest, LiveConnectionKeepsBothLibrariesAndTheManager) {
    Connect(QStringLiteral("gpib-switchbox.json"));
    ASSERT_TRUE(app->m_pInstr->m_live);
    ASSERT_NE(app->m_visaLibrary, nullptr);
    ASSERT_NE(app->m_driverLibrary, nullptr);
    EXPECT_TRUE(app->m_visaLibrary->IsLoaded());
    EXPECT_TRUE(app->m_driverLibrary->IsLoaded());
    EXPECT_NE(app->m_visaManager, 0u);
}

TEST_F(ConnectionTraceTest, ExistingInstrumentIsKept) {
    UseBench(QStringLiteral("gpib-switchbox.json"));
    MakeApp();
    app->m_pInstr = std::make_unique<CFakeInstrument>();
    const CInstrObj *before = app->m_pInstr.get();
    app->ConnectInstrument();
    EXPECT_EQ(app->m_pInstr.get(), before);
    EXPECT_EQ(app->m_addressText, QStringLiteral("Unknown"));
    EXPECT_EQ(app->m_cardNumber, 1);
    EXPECT_EQ(app->m_visaLibrary, nullptr);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(CWaitCursor::Depth(), 0);
}

} // namespace
