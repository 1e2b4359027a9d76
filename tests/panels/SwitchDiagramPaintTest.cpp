// Full paints of the switch diagram: what each wiring function shows, read
// from the rendered picture at the places the geometry gives.
#include "instr/InstrObj.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>
#include <set>

namespace sfp {

namespace panels_test {
namespace {
using Geometry = SwitchDiagramGeometry;

constexpr std::int32_t kIoError = static_cast<std::int32_t>(0xBFFF003Eu);

int Trunc(double value) {
    return static_cast<int>(value);
}

bool IsDark(const QColor &colour) {
    return qGray(colour.rgb()) < 96;
}

int DarkPixels(const QImage &image, const QRect &area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && IsDark(image.pixelColor(x, y)))
                ++count;
    return count;
}

// The documented bus positions of a wiring function.
struct FunctionCase {
    int function;
    std::array<bool, 4> used;
    int relayAtPosition3; // meaningful where position 3 is used
    const char *terminal3;
};

void PrintTo(const FunctionCase &c, std::ostream *os) {
    *os << "function " << c.function;
}

const std::array<const char *, 3> kTerminalTexts{"term0-ABUS H1", "term2-ABUS L1", "term4-ABUS L2"};

class DiagramFullPaintTest : public MainPanelFixture,
                             public ::testing::WithParamInterface<FunctionCase> {};

// Channel 5 and bus relays 256, 259 and 260 closed, everything else open.
const std::vector<int> kClosed{5, 256, 259, 260};

bool IsClosedRelay(int relay) {
    return std::find(kClosed.begin(), kClosed.end(), relay) != kClosed.end();
}

TEST_P(DiagramFullPaintTest, BarsTerminalsAndBusContactsWhereTheGeometryPutsThem) {
    const FunctionCase &c = GetParam();
    Start({.function = c.function, .closed = kClosed});
    const QImage image = Diagram().grab().toImage();
    const Geometry &g = Layout();
    ASSERT_EQ(g.function, c.function);

    for (const QRect &bar : g.bars)
        EXPECT_EQ(PixelAt(image, Centre(bar)), kYellow);

    const QFontMetrics metrics(Diagram().font());
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(testing::Message() << "bus position " << j);
        const QString text =
            QString::fromLatin1(j < 3 ? kTerminalTexts[static_cast<std::size_t>(j)] : c.terminal3);
        const QSize size(metrics.horizontalAdvance(text), metrics.height());
        const QRect textArea(g.TerminalTextOrigin(j, size), size);
        const QColor contact = PixelAt(image, Centre(g.bus[j].contact));
        const QPoint switchMiddle(Trunc((g.bus[j].switchStart.x() + g.bus[j].switchEnd.x()) / 2),
                                  Trunc(g.bus[j].switchStart.y()));
        if (!c.used[j]) {
            EXPECT_EQ(DarkPixels(image, textArea), 0);
            EXPECT_EQ(contact, kFace);
            EXPECT_EQ(PixelAt(image, Centre(g.bus[j].terminalDot)), kFace);
            continue;
        }
        EXPECT_GT(DarkPixels(image, textArea), 0);
        EXPECT_EQ(PixelAt(image, Centre(g.bus[j].terminalDot)), kYellow);
        const int relay = j < 3 ? 256 + j : c.relayAtPosition3;
        EXPECT_EQ(contact, IsClosedRelay(relay) ? kYellow : kBlue);
        EXPECT_EQ(PixelAt(image, switchMiddle), IsClosedRelay(relay) ? kYellow : kFace);
    }
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(PixelAt(image, Centre(g.bus[j].dot)), kYellow) << "bus dot " << j;
}

TEST_P(DiagramFullPaintTest, AClosedChannelIsYellowWithItsSwitchAnOpenOneBlue) {
    Start({.function = GetParam().function, .closed = kClosed});
    const QImage image = Diagram().grab().toImage();
    const Geometry &g = Layout();
    ASSERT_EQ(g.view.first, 0);

    const Geometry::Channel &closed = g.channels[5];
    EXPECT_EQ(PixelAt(image, Centre(closed.contact)), kYellow);
    // The terminal dot sits on the bus bar; its outline shows left of the bar.
    const auto dotEdge = [](const QRect &dot) { return QPoint(dot.left(), Centre(dot).y()); };
    EXPECT_EQ(PixelAt(image, dotEdge(closed.terminalDot)), kBlack);
    // The switch: yellow core on a black bar, light above and dark below.
    const int x = Trunc((closed.switchStart.x() + closed.switchEnd.x()) / 2);
    const int y = Trunc(closed.switchStart.y());
    EXPECT_EQ(PixelAt(image, {x, y}), kYellow);
    EXPECT_EQ(PixelAt(image, {x, y - 2}), kBlack);
    EXPECT_EQ(PixelAt(image, {x, y - 3}), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, {x, y + 2}), GetPanelColor(PC_BTNSHADOW));

    const Geometry::Channel &open = g.channels[6];
    EXPECT_EQ(PixelAt(image, Centre(open.contact)), kBlue);
    EXPECT_EQ(PixelAt(image, {x, Trunc(open.switchStart.y())}), kFace);
    EXPECT_EQ(PixelAt(image, dotEdge(open.terminalDot)), kFace);

    // Every shown channel carries its label.
    const QFontMetrics metrics(Diagram().font());
    for (const Geometry::Channel &channel : g.channels) {
        const QString label = QStringLiteral("chan%1").arg(channel.relay, 3, 10, QLatin1Char('0'));
        const QSize size(metrics.horizontalAdvance(label), metrics.height());
        EXPECT_GT(DarkPixels(image, QRect(g.LabelOrigin(channel, size), size)), 0) << channel.relay;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WiringFunctions, DiagramFullPaintTest,
    ::testing::Values(FunctionCase{0, {true, false, false, false}, 0, ""},
                      FunctionCase{1, {true, false, false, false}, 0, ""},
                      FunctionCase{2, {true, true, false, true}, 259, "term2-GUARD"},
                      FunctionCase{3, {true, true, true, false}, 0, ""},
                      FunctionCase{4, {true, true, true, true}, 260, "term6-ABUS H2"}),
    [](const auto &info) { return "Function" + std::to_string(info.param.function); });

class DiagramPaintTest : public MainPanelFixture {};

// The face with its sunken edge: dark top-left, light bottom-right.
TEST_F(DiagramPaintTest, TheFaceHasASunkenEdge) {
    Start({});
    const QImage image = Diagram().grab().toImage();
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(PixelAt(image, {0, h / 2}), GetPanelColor(PC_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, {w / 2, 1}), GetPanelColor(PC_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, {w - 1, h / 2}), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, {w / 2, h - 2}), GetPanelColor(PC_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, {w - 4, h - 4}), kFace);
}

// Three- and four-wire cards show channels 0..63 whatever the panel keeps;
// a two-wire card comes back into its 128 channels in steps of 64.
TEST_F(DiagramPaintTest, EveryPaintBringsTheFirstChannelIntoTheCard) {
    Start({.function = 3, .firstChannel = 128});
    Diagram().repaint();
    EXPECT_EQ(Diagram().FirstChannel(), 0);
    EXPECT_EQ(Layout().channels[0].relay, 0);
    EXPECT_EQ(Panel().m_firstChannel, 128); // the panel keeps its own

    fake->function = 2;
    fake->m_function = 2;
    Diagram().SetFirstChannel(192);
    Diagram().repaint();
    EXPECT_EQ(Diagram().FirstChannel(), 64);
    EXPECT_EQ(Layout().view.end, 128);
}

TEST_F(DiagramPaintTest, EveryPaintAsksForTheWiringFunction) {
    Start({});
    const int before = fake->Count("QueryFunction");
    Diagram().repaint();
    Diagram().repaint();
    EXPECT_EQ(fake->Count("QueryFunction"), before + 2);
}

// At a device pixel ratio of 2 the picture stays sharp: bars and contacts
// hold only their own colours, no blended edge pixels.
TEST_F(DiagramPaintTest, StaysCrispAtDevicePixelRatioTwo) {
    Start({.closed = {5}});
    QImage image(Diagram().size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::magenta);
    Diagram().render(&image);
    const Geometry &g = Layout();

    const auto coloursIn = [&image](const QRect &logical) {
        std::set<QRgb> colours;
        const QRect device(logical.topLeft() * 2, logical.size() * 2);
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x)
                colours.insert(image.pixel(x, y) | 0xff000000u);
        return colours;
    };
    const std::set<QRgb> barColours{kYellow.rgb(), kBlack.rgb()};
    for (int j = 4; j < 7; ++j) // the horizontal bars: nothing else is drawn over them
        EXPECT_EQ(coloursIn(g.bars[j].adjusted(5, 0, -5, 0)), barColours) << "bar " << j;
    EXPECT_EQ(image.pixelColor(Centre(g.channels[5].contact) * 2), kYellow);
    EXPECT_EQ(image.pixelColor(Centre(g.channels[6].contact) * 2), kBlue);
    for (const QRgb colour : coloursIn(g.channels[6].contact))
        EXPECT_TRUE(colour == kBlue.rgb() || colour == kBlack.rgb() || colour == kFace.rgb())
            << std::hex << colour;
    EXPECT_EQ(image.pixelColor(0, image.height() / 2), GetPanelColor(PC_BTNSHADOW));
}

// A failure met while painting ends that paint; its report comes after the
// paint has returned, never from inside it.
TEST_F(DiagramPaintTest, AFailingPaintIsReportedAfterThePaint) {
    Start({.closed = {5}});
    Diagram().SetRelayState(1, 9);
    fake->FailNext("QueryFunction", STATUS_VI_ERROR_TMO);
    Diagram().repaint();
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(Diagram().DrawnState(9), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_TRUE(Frame().IsRefreshTimerRunning());
}

TEST_F(DiagramPaintTest, RepeatedFailingPaintsGiveOneReport) {
    Start({});
    fake->FailNext("QueryFunction", kIoError);
    Diagram().repaint();
    fake->FailNext("QueryFunction", kIoError);
    Diagram().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_API_FAILURE)});
}

// A failed paint shows the plain face, never the pixels it found; the whole
// picture comes back once its report has ended.
TEST_F(DiagramPaintTest, AFailedPaintShowsThePlainFaceUntilItsReportHasEnded) {
    Start({.closed = {5}});
    const QPoint contact5 = ChannelContact(5);
    const QPoint contact9 = ChannelContact(9);
    Diagram().SetRelayState(1, 9);
    QImage duringReport;
    modal.SetInsideBoxAction([&] { duringReport = OnScreen(Diagram()); });
    fake->FailNext("QueryFunction", STATUS_VI_ERROR_TMO);
    Diagram().repaint();

    const QImage failed = OnScreen(Diagram());
    for (const QPoint point : {contact5, contact9, Centre(Diagram().rect())})
        EXPECT_EQ(PixelAt(failed, point), kFace) << point.x() << "," << point.y();
    EXPECT_EQ(PixelAt(failed, {0, failed.height() / 2}), GetPanelColor(PC_BTNSHADOW));
    EXPECT_FALSE(Diagram().LastGeometry().has_value()) << "a face without relays has none to hit";

    QCoreApplication::processEvents(); // the report
    ASSERT_EQ(modal.texts(), QStringList{LoadString(ids::IDS_TIME_OUT)});
    EXPECT_EQ(duringReport, failed);
    QCoreApplication::processEvents(); // the paint that follows it
    const QImage after = OnScreen(Diagram());
    EXPECT_EQ(PixelAt(after, contact5), kYellow);
    EXPECT_EQ(PixelAt(after, contact9), kYellow);
    EXPECT_EQ(after, Diagram().grab().toImage());
}

TEST_F(DiagramPaintTest, AClickOnTheFaceOfAFailedPaintSwitchesNothing) {
    Start({});
    const QPoint contact6 = ChannelContact(6);
    fake->FailNext("QueryFunction", kIoError);
    Diagram().repaint();
    fake->calls.clear();
    Click(contact6);
    EXPECT_EQ(fake->Count("RouteClose 10006"), 0);
    EXPECT_EQ(Diagram().WantedState(6), 0);
}

// While the instrument still fails, the paint after the report shows the plain
// face without another box: no box follows box until the operator acts again.
TEST_F(DiagramPaintTest, ThePaintAfterAReportFailsQuietly) {
    Start({});
    fake->FailNext("QueryFunction", kIoError);
    Diagram().repaint();
    QCoreApplication::processEvents(); // the report
    ASSERT_EQ(modal.boxes.size(), 1u);
    fake->FailNext("QueryFunction", kIoError);
    QCoreApplication::processEvents(); // the paint after it fails too
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), Centre(Diagram().rect())), kFace);
    Click(Centre(Diagram().rect())); // the operator's next click paints the picture
    EXPECT_TRUE(Diagram().LastGeometry().has_value());
}

// The instrument's warning about an unknown wiring function comes after the
// paint, once while the instrument keeps answering it.
TEST_F(DiagramPaintTest, AnUnknownFunctionIsWarnedOnceAfterThePaints) {
    Start({});
    fake->warnUnknownFunction = &app->Operator();
    BoxesInsidePaints inside(Diagram(), modal);
    const QStringList once{LoadString(ids::IDS_UNKNOWN_FUNCTION)};
    fake->function = 5;
    Diagram().repaint();
    Diagram().repaint();
    EXPECT_TRUE(modal.boxes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.texts(), once);
    Diagram().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.texts(), once);
    EXPECT_EQ(Layout().view.end, 64) << "drawn as function 0: 256 channels, 64 shown";

    fake->function = 1; // a known answer, then the unknown one again: a new warning
    Diagram().repaint();
    fake->function = 5;
    Diagram().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.boxes.size(), 2u);
    EXPECT_EQ(inside.count, 0);
}

} // namespace
} // namespace panels_test

} // namespace sfp
