// The program on a switchbox reached over LAN: simvisa-server on free ports
// of 127.0.0.1, the program's VISA library a client of it (VXI-11 through the
// server's own portmapper, or the raw socket). Start-up goes live, the panels
// work, and a relay closed by another client (Debian's PyVISA-py) shows once
// continuous update is on.
#include "res/DialogBuilder.h"
#include "tests/panels/MainPanelTestSupport.h"
#include "tests/simvisa-server/ServerProcess.h"
#include "tests/support/SimVisaTrace.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

namespace sfp {

namespace panels_test {
namespace {

// The link decides two things below: the resource name the program is given, and how that name is
// written into the client bench.
enum class Link { Vxi11, Socket };

// One run of every test below. The text serves twice, as the printed parameter and as the suffix
// of the test's name.
struct LanCase {
    const char *what;
    Link link;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the struct's namespace;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const LanCase &c, std::ostream *os) {
    *os << c.what;
}

class MainPanelLanTest : public MainPanelFixture, public ::testing::WithParamInterface<LanCase> {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use the server and
    // its ports without checking them again. Port 0 counts as a server that did not start.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_trace.IsValid());
        m_server = std::make_unique<CServerProcess>(SFP_TEST_BENCHES "/default.json");
        ASSERT_NE(m_server->Port("socket"), 0) << "simvisa-server did not start";
        ASSERT_NE(m_server->Port("portmapper"), 0);
        // Built for both links, because the PyVISA-py client goes over the raw socket even when
        // the program itself uses VXI-11.
        m_socketName =
            QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(m_server->Port("socket"));
    }
    // The server goes last: the fixture, the bench, the trace and the simulator are all put back
    // while it still exists.
    void TearDown() override {
        MainPanelFixture::TearDown();
        UseBench({});
        CSimVisaTrace::Stop();
        ResetSimulator();
        m_server.reset();
    }

    // The resource the program is told to use, and a client bench that
    // names it (with the server's portmapper for VXI-11).
    QString Resource() const {
        // The INSTR name has no place for a port, so the portmapper's port travels in the client
        // bench; the SOCKET name carries its own port.
        return GetParam().link == Link::Vxi11 ? QStringLiteral("TCPIP0::127.0.0.1::gpib0,72::INSTR")
                                              : m_socketName;
    }
    // Writes the bench anew and returns its path. For VXI-11 the "lan" entry is an object with
    // name and portmapper port, for the socket just the quoted name. "resources" stays empty, so
    // the bench itself describes no local instrument.
    QString ClientBench() const {
        const QString entry = GetParam().link == Link::Vxi11
                                  ? QStringLiteral(R"({"name": "%1", "portmapper": %2})")
                                        .arg(Resource())
                                        .arg(m_server->Port("portmapper"))
                                  : QStringLiteral(R"("%1")").arg(Resource());
        const QString path = m_dir.filePath(QStringLiteral("client.json"));
        QFile file(path);
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral(R"({"bench": 1, "resources": [], "lan": [%1]})").arg(entry).toUtf8());
        // The file is closed, and its buffer written out, when it goes out of scope here, before
        // the caller hands the path on.
        return path;
    }

    // The program's VISA library a client of the server; the program told the resource (/a).
    void UseTheServer() {
        // The trace starts before the program does, so that the traffic of start-up is counted
        // too.
        ResetSimulator();
        m_trace.Start();
        UseBench(ClientBench());
    }
    void StartOnTheServer() {
        UseTheServer();
        StartLive(QStringLiteral("/a ") + Resource());
    }

    // Another client of the server, nobody here wrote: PyVISA-py over the raw socket.
    void CloseRelayFromPyVisaPy(int relay) {
        // With -c, the arguments after the script begin at sys.argv[1]: the resource, then the
        // relay number. The query after the write makes the script wait for the switchbox's
        // answer, so the relay is known to be closed when it exits.
        const QString script = QStringLiteral(
            "import pyvisa, sys\n"
            "rm = pyvisa.ResourceManager('@py')\n"
            "box = rm.open_resource(sys.argv[1], read_termination='\\n', write_termination='\\n')\n"
            "box.write('ROUT:CLOS (@%d)' % int(sys.argv[2]))\n"
            "print(box.query('ROUT:CLOS? (@%d)' % int(sys.argv[2])).strip())\n"
            "box.close()\n");
        QProcess python;
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, m_socketName, QString::number(RelayNumber(1, relay))});
        // This blocks without running the event loop, so no Qt timer of this thread fires while
        // the script works.
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        ASSERT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("1"));
    }

    // Looks the item up by the command id in its data, not by its text, through the submenus as
    // well. Null if no action has the id.
    QAction *ContinuousUpdateItem() {
        for (QAction *action : Frame().menuBar()->findChildren<QAction *>())
            if (action->data().toInt() == ids::ID_TOGGLE_POLLING)
                return action;
        return nullptr;
    }

    // A control of the shown panel's dialog.
    template <typename T> T *ShownControl(int id) {
        // Null when the control is of another type than T, so callers assert on the result before
        // using it.
        return qobject_cast<T *>(dialog_builder::Control(app->m_pShownPanel->m_pDlg.data(), id));
    }
    QString FunctionText() { return Dialog().FunctionField()->Text(); }

    // Counts the relay queries sent to card 1. The trace keeps growing, so a test interested in
    // new reads compares with an earlier count.
    int RelayReads() const {
        return m_trace.Count({QStringLiteral(" viWrite "), QStringLiteral("ROUT:CLOS? (@1(")});
    }

    // Held by pointer so that SetUp can start it and TearDown can choose the moment it goes.
    std::unique_ptr<CServerProcess> m_server;
    QString m_socketName;
    QTemporaryDir m_dir;
    CSimVisaTrace m_trace;
};

TEST_P(MainPanelLanTest, GoesLiveWithTheWholeResourceNameShown) {
    StartOnTheServer();
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
    EXPECT_GT(m_trace.Count({QStringLiteral(" viWrite "), QStringLiteral("*CLS")}), 0)
        << "the driver session prepares the switchbox";
    EXPECT_GT(RelayReads(), 0) << "the card's relays are read at start-up";
    const QString address = app->m_addressText;
    EXPECT_TRUE(address.startsWith(QStringLiteral("TCPIP0::127.0.0.1::"))) << address.toStdString();
    const CColorStatic &field = Dialog().InstrumentField();
    EXPECT_EQ(field.Text(), address) << "the whole name, not elided";
    EXPECT_EQ(field.toolTip(), address);
    // Six pixels of the width are held back, so a text that barely fits fails as well.
    EXPECT_LT(QFontMetrics(Dialog().font()).horizontalAdvance(address), field.width() - 6)
        << "the text lies inside the field's face";
    EXPECT_LE(field.geometry().right(),
              dialog_builder::Control(&Dialog(), ids::IDC_STATIC)->geometry().left())
        << "the field stays clear of the \"Active\" label";
    EXPECT_EQ(FunctionText(), QStringLiteral("256 Channel One Wire"));
}

// Without /a the search finds the LAN INSTR resource the bench lists,
// identifies it and scans its cards, all over the network; a SOCKET resource
// is reached by its name only, as with any VISA.
TEST_P(MainPanelLanTest, FoundByTheSearchTheSwitchboxIsIdentifiedAndItsCardsScanned) {
    UseTheServer();
    // The socket case ends here: the search must not even try to open the resource, and the
    // program comes up without a live instrument and with a single box saying so.
    if (GetParam().link == Link::Socket) {
        StartApp();
        EXPECT_FALSE(app->m_pInstr->m_live);
        EXPECT_EQ(m_trace.Count({QStringLiteral(" viOpen "), Resource()}), 0);
        EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_NO_INSTRUMENT)});
        return;
    }
    StartLive();
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
    EXPECT_GT(m_trace.Count({QStringLiteral(" viWrite "), QStringLiteral("*IDN?")}), 0);
    EXPECT_GT(m_trace.Count({QStringLiteral(" viWrite "), QStringLiteral("SYST:CTYP? ")}), 0);
    EXPECT_EQ(app->m_cardNumber, 1);
    EXPECT_EQ(Dialog().InstrumentField().Text(), app->m_addressText);
    EXPECT_GT(RelayReads(), 0);
}

TEST_P(MainPanelLanTest, ClicksConfigurationAndStatusReachTheServersSwitchbox) {
    StartOnTheServer();
    Click(ChannelContact(5));
    EXPECT_EQ(Switchbox()[5], 1);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(5)), kYellow);
    Click(ChannelContact(5));
    EXPECT_EQ(Switchbox()[5], 0);

    // The switch comes before the lookup, because ShownControl searches the panel shown at that
    // moment.
    Frame().SwitchToPanel(LoadString(ids::IDS_CONFIG_PANEL));
    auto *combo = ShownControl<QComboBox>(ids::IDC_FUNCTION_COMBO);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    // Each arrow key moves a closed combo box by one entry and entry numbers equal function
    // numbers here, so Down takes 1 to 2 and Up brings the card back to 1.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(app->m_pInstr->QueryFunction(), 2) << "the server's card is two-wire now";
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(app->m_pInstr->QueryFunction(), 1);

    Frame().SwitchToPanel(LoadString(ids::IDS_STATUS_PANEL));
    auto *firmware = ShownControl<QLabel>(ids::IDC_FIRMWARE_REV);
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(firmware->text(), QStringLiteral("A.10.00"));
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
}

TEST_P(MainPanelLanTest, ARelayClosedByAnotherClientShowsWithContinuousUpdate) {
    StartOnTheServer();
    // Relay 9 must start open, or the wait below would succeed at once and prove nothing.
    ASSERT_EQ(Diagram().WantedState(9), 0);
    QAction *item = ContinuousUpdateItem();
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(item->isChecked());
    CloseRelayFromPyVisaPy(9);
    // Taken before the event loop runs again, so a higher count later comes from a tick that could
    // already see the closed relay.
    const int readsBefore = RelayReads();
    // Waiting here runs the event loop, which lets the refresh timer tick; the wait ends as soon
    // as the diagram wants relay 9 closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Diagram().WantedState(9) == 1; }, 5000));
    EXPECT_GT(RelayReads(), readsBefore) << "a tick read the relays";
    // Flags are listed from relay 0, so nine zeros followed by a 1 put the closed relay at index
    // 9.
    EXPECT_GT(m_trace.Count({QStringLiteral(" viRead "), QStringLiteral("\"0,0,0,0,0,0,0,0,0,1,")}),
              0)
        << "the tick's read answered relay 9 closed";
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(9)), kYellow);
    EXPECT_TRUE(modal.boxes.empty()) << modal.texts().join(" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, MainPanelLanTest,
                         ::testing::Values(LanCase{"Vxi11Instr", Link::Vxi11},
                                           LanCase{"Socket", Link::Socket}),
                         [](const ::testing::TestParamInfo<LanCase> &info) {
                             // Becomes the last part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace panels_test

} // namespace sfp
