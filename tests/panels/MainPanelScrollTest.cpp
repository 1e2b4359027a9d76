// The channel scroll bar: each request's new position by wiring function,
// the thumb, and the end of the scroll that brings the diagram along.
#include "tests/panels/MainPanelTestSupport.h"

#include <QAbstractSlider>

namespace sfp {

namespace panels_test {
namespace {
using Action = QAbstractSlider::SliderAction;

class MainPanelScrollTest : public MainPanelFixture {
protected:
    QScrollBar &Bar() { return *Dialog().ScrollBar(); }

    // The release that ends a click or drag on the scroll bar.
    void EndScroll() {
        QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, Bar().rect().center());
        QCoreApplication::processEvents();
    }
};

struct RangeCase {
    int function;
    int maximum;
};

void PrintTo(const RangeCase &c, std::ostream *os) {
    *os << "function " << c.function;
}

class MainPanelScrollRangeTest : public MainPanelScrollTest,
                                 public ::testing::WithParamInterface<RangeCase> {};

TEST_P(MainPanelScrollRangeTest, TheRangeCoversTheCardsChannels) {
    const RangeCase &c = GetParam();
    Start({.function = c.function, .firstChannel = 64});
    EXPECT_EQ(Bar().minimum(), 0);
    EXPECT_EQ(Bar().maximum(), c.maximum);
    EXPECT_EQ(Bar().isVisible(), c.maximum > 0);
    if (c.maximum == 0) {
        EXPECT_EQ(Diagram().FirstChannel(), 0); // channels 0..63 whatever the panel keeps
        EXPECT_EQ(Layout().view.end, 64);
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, MainPanelScrollRangeTest,
                         ::testing::Values(RangeCase{0, 192}, RangeCase{1, 192}, RangeCase{2, 64},
                                           RangeCase{3, 0}, RangeCase{4, 0}));

struct RequestCase {
    const char *name;
    int function;
    int start;
    Action action;
    int expected;
};

void PrintTo(const RequestCase &c, std::ostream *os) {
    *os << c.name;
}

class MainPanelScrollRequestTest : public MainPanelScrollTest,
                                   public ::testing::WithParamInterface<RequestCase> {};

// A request moves the scroll bar and the panel's first channel; the diagram
// follows only at the end of the scroll.
TEST_P(MainPanelScrollRequestTest, MovesTheBarThenTheDiagramAtTheEnd) {
    const RequestCase &c = GetParam();
    Start({.function = c.function, .firstChannel = c.start});
    ASSERT_EQ(Bar().value(), c.start);
    const int shownBefore = Diagram().FirstChannel();
    PaintLog log(Diagram());

    Bar().triggerAction(c.action);
    EXPECT_EQ(Bar().value(), c.expected);
    EXPECT_EQ(Panel().m_firstChannel, c.expected);
    EXPECT_EQ(Diagram().FirstChannel(), shownBefore);
    EXPECT_EQ(log.kinds, Kinds{});

    EndScroll();
    EXPECT_EQ(Diagram().FirstChannel(), c.expected);
    EXPECT_EQ(Layout().channels[0].relay, c.expected);
    EXPECT_EQ(log.kinds, Kinds{kFull});
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MainPanelScrollRequestTest,
    ::testing::Values(
        RequestCase{"TwoWirePageRightFromZero", 2, 0, Action::SliderPageStepAdd, 64},
        RequestCase{"TwoWireLineRightFrom48", 2, 48, Action::SliderSingleStepAdd, 64},
        RequestCase{"TwoWireLineRightAtTheEnd", 2, 64, Action::SliderSingleStepAdd, 64},
        RequestCase{"TwoWireToTheRightEnd", 2, 0, Action::SliderToMaximum, 64},
        RequestCase{"TwoWireLineLeft", 2, 64, Action::SliderSingleStepSub, 48},
        RequestCase{"OneWireLineLeftFrom8", 1, 8, Action::SliderSingleStepSub, 0},
        RequestCase{"OneWireLineLeftFrom16", 1, 16, Action::SliderSingleStepSub, 0},
        RequestCase{"OneWireLineLeftFrom80", 1, 80, Action::SliderSingleStepSub, 64},
        RequestCase{"OneWirePageLeftFrom63", 1, 63, Action::SliderPageStepSub, 0},
        RequestCase{"OneWirePageLeftFrom64", 1, 64, Action::SliderPageStepSub, 0},
        RequestCase{"OneWirePageLeftFrom176", 1, 176, Action::SliderPageStepSub, 112},
        RequestCase{"OneWireLineRight", 1, 0, Action::SliderSingleStepAdd, 16},
        RequestCase{"OneWireLineRightAtTheEnd", 1, 192, Action::SliderSingleStepAdd, 192},
        RequestCase{"OneWirePageRightNearTheEnd", 1, 160, Action::SliderPageStepAdd, 192},
        RequestCase{"OneWireToTheLeftEnd", 1, 128, Action::SliderToMinimum, 0},
        RequestCase{"OneWireToTheRightEnd", 1, 0, Action::SliderToMaximum, 192},
        RequestCase{"NoFunctionToTheRightEnd", 0, 0, Action::SliderToMaximum, 192}),
    [](const auto &info) { return std::string(info.param.name); });

struct ThumbCase {
    int thumb;
    int expected;
};

void PrintTo(const ThumbCase &c, std::ostream *os) {
    *os << "thumb " << c.thumb;
}

class MainPanelThumbTest : public MainPanelScrollTest,
                           public ::testing::WithParamInterface<ThumbCase> {};

// The thumb lands on the column it is nearest to from below, 3 channels early.
TEST_P(MainPanelThumbTest, ReleasedThumbSnapsToAColumn) {
    const ThumbCase &c = GetParam();
    Start({.function = 1});
    Bar().setSliderDown(true);
    Bar().setSliderPosition(c.thumb);
    Bar().setSliderDown(false);
    EXPECT_EQ(Bar().value(), c.expected);
    EXPECT_EQ(Panel().m_firstChannel, c.expected);
    EndScroll();
    EXPECT_EQ(Diagram().FirstChannel(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Thumbs, MainPanelThumbTest,
                         ::testing::Values(ThumbCase{61, 64}, ThumbCase{12, 0}, ThumbCase{13, 16},
                                           ThumbCase{192, 192}, ThumbCase{100, 96}));

// Dragging repaints the diagram at once whenever the thumb reaches another column.
TEST_F(MainPanelScrollTest, DraggingTheThumbRepaintsOnlyOnANewColumn) {
    Start({.function = 1});
    PaintLog log(Diagram());
    Bar().setSliderDown(true);
    Bar().setSliderPosition(10); // still column 0
    EXPECT_EQ(log.kinds, Kinds{});
    EXPECT_EQ(Bar().value(), 0);
    Bar().setSliderPosition(30); // column 32
    EXPECT_EQ(log.kinds, Kinds{kFull});
    EXPECT_EQ(Bar().value(), 32);
    EXPECT_EQ(Diagram().FirstChannel(), 32);
    Bar().setSliderPosition(40); // column 32 again
    EXPECT_EQ(log.kinds, Kinds{kFull});
    EXPECT_EQ(Bar().value(), 32);
    Bar().setSliderDown(false);
    EXPECT_EQ(Panel().m_firstChannel, 32);
}

// A real click on the right arrow: one line, and the diagram follows when
// the button comes up.
TEST_F(MainPanelScrollTest, AClickOnTheArrowScrollsOneColumn) {
    Start({.function = 1});
    PaintLog log(Diagram());
    const QPoint rightArrow(Bar().width() - 3, Bar().height() / 2);
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, rightArrow);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar().value(), 16);
    EXPECT_EQ(Diagram().FirstChannel(), 16);
    EXPECT_EQ(log.kinds, Kinds{kFull});
    EXPECT_EQ(OnScreen(Diagram()), Diagram().grab().toImage());
}

// The panel remembers the position while another panel is shown.
TEST_F(MainPanelScrollTest, ThePositionSurvivesTheDialog) {
    Start({.function = 1, .closed = {70}});
    Bar().triggerAction(Action::SliderPageStepAdd);
    EndScroll();
    ShowMainPanel();
    EXPECT_EQ(Bar().value(), 64);
    EXPECT_EQ(Diagram().FirstChannel(), 64);
    EXPECT_EQ(PixelAt(OnScreen(Diagram()), ChannelContact(70)), kYellow);
}

} // namespace
} // namespace panels_test

} // namespace sfp
