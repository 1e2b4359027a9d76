// The switch diagram at device pixel ratios 1 and 2: at ratio 1 the main
// panel shows exactly the pictures in docs/ (made by sfp_panelshot on the
// bench closed-relays.json); at ratio 2 the contacts and dots are drawn at the
// finer resolution, not as ratio-1 pixels doubled.
#include "instr/InstrObj.h"
#include "tests/panels/MainPanelTestSupport.h"

#include <QImage>
#include <QString>

namespace sfp {

namespace panels_test {

namespace {

const QString kDocs = QStringLiteral(SFP_TEST_BENCHES "/../docs");

class DiagramPixelRatioTest : public MainPanelFixture {
protected:
    void TearDown() override {
        MainPanelFixture::TearDown();
        UseBench({});
        ResetSimulator();
    }

    // Whether some aligned 2 x 2 block of the device pixels of logical is not
    // one colour: what a ratio-1 picture doubled never shows.
    static bool FinerThanDoubled(const QImage &image, const QRect &logical) {
        const QRect device(logical.topLeft() * 2, logical.size() * 2);
        for (int y = device.top(); y < device.bottom(); y += 2)
            for (int x = device.left(); x < device.right(); x += 2) {
                const QRgb corner = image.pixel(x, y);
                if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                    image.pixel(x + 1, y + 1) != corner)
                    return true;
            }
        return false;
    }
};

TEST_F(DiagramPixelRatioTest, AtRatioOneTheMainPanelIsItsScreenshot) {
    UseBench(QStringLiteral("closed-relays.json"));
    for (int function = 0; function <= 4; ++function) {
        ResetSimulator();
        StartApp();
        ASSERT_TRUE(app->m_pInstr->m_live) << modal.texts().join(" / ").toStdString();
        app->m_pInstr->SetFunction(function);
        Frame().SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        QCoreApplication::processEvents();
        const QString file = kDocs + QStringLiteral("/main-panel-function-%1.png").arg(function);
        const QImage screenshot(file);
        ASSERT_FALSE(screenshot.isNull()) << file.toStdString();
        const QImage shown = Frame().grab().toImage().convertToFormat(screenshot.format());
        ASSERT_EQ(shown.size(), screenshot.size()) << function;
        EXPECT_TRUE(shown == screenshot)
            << "function " << function << " differs from " << file.toStdString();
    }
}

TEST_F(DiagramPixelRatioTest, AtRatioTwoContactsAndDotsAreNotDoubledPixels) {
    Start({.function = 4, .closed = {5, 256, 260}});
    QImage image(Diagram().size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::magenta);
    Diagram().render(&image);
    const SwitchDiagramGeometry &g = Layout();
    const struct {
        const char *what;
        QRect shape;
    } shapes[] = {{"open contact", g.channels[6].contact},
                  {"closed contact", g.channels[5].contact},
                  {"terminal dot", g.channels[5].terminalDot},
                  {"bus contact", g.bus[0].contact},
                  {"bus dot", g.bus[1].dot},
                  {"bus terminal dot", g.bus[3].terminalDot}};
    for (const auto &each : shapes)
        EXPECT_TRUE(FinerThanDoubled(image, each.shape)) << each.what;
}

} // namespace
} // namespace panels_test

} // namespace sfp
