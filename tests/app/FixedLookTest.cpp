// The panels look the same whatever style and colours the desktop asks for: the
// program sets its own style and a complete light palette at start-up.
#include "app/MainFrame.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace sfp {

namespace {

// Counts the pixels whose colours differ. The loops follow the first image's size, so callers must
// check first that both sizes are equal.
int DifferingPixels(const QImage &first, const QImage &second) {
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

class FixedLookTest : public AppFixture {
protected:
    // Style and palette belong to the whole application, so they are saved here for later tests.
    // The style is kept by name because setStyle deletes the style object it replaces.
    void SetUp() override {
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
    }
    void TearDown() override {
        AppFixture::TearDown();
        // Restored only after the base class has finished, so that the test's own look does not
        // leak into the next test.
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }

    // A dark desktop: another style, light texts on dark grounds.
    static void UseDarkDesktop() {
        QApplication::setStyle(QStringLiteral("Windows"));
        // This constructor works out the other colours from the button and window colours. The
        // loop then sets the text and base colours outright in each group, since setColor changes
        // one group at a time.
        QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
            dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
            dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
        }
        QApplication::setPalette(dark);
    }

    // The window showing each panel in turn.
    std::vector<QImage> EveryPanel() {
        // A new start on every call, because the look under test is set at start-up. The panels
        // come in a fixed order, so the same index in two results means the same panel.
        StartNonLiveApp();
        std::vector<QImage> shown;
        for (const int panel :
             {ids::IDS_MAIN_PANEL, ids::IDS_CONFIG_PANEL, ids::IDS_STATUS_PANEL}) {
            Frame().SwitchToPanel(LoadString(panel));
            shown.push_back(Frame().grab().toImage());
        }
        // Ends this program before the next start; the images hold their own pixels and outlive
        // it.
        app.reset();
        return shown;
    }

private:
    QString m_style;
    QPalette m_palette;
};

TEST_F(FixedLookTest, ADarkDesktopChangesNoPixelOfThePanels) {
    // If the style were missing, setStyle would leave the old one in place and the comparison
    // would prove little.
    ASSERT_TRUE(QStyleFactory::keys().contains(QStringLiteral("Windows")));
    const std::vector<QImage> usual = EveryPanel();
    UseDarkDesktop();
    const std::vector<QImage> onDarkDesktop = EveryPanel();
    ASSERT_EQ(usual.size(), onDarkDesktop.size());
    for (std::size_t panel = 0; panel < usual.size(); ++panel) {
        // Stops here on unequal sizes, which DifferingPixels cannot handle.
        ASSERT_EQ(usual[panel].size(), onDarkDesktop[panel].size()) << "panel " << panel;
        EXPECT_EQ(DifferingPixels(usual[panel], onDarkDesktop[panel]), 0) << "panel " << panel;
    }
}

TEST_F(FixedLookTest, TheStyleIsFusionAndEveryColourIsTheProgramsOwn) {
    // Set before the start, so that start-up has dark colours to replace: a Base of 30 or a Text
    // of 230 left over would fail the limits below.
    UseDarkDesktop();
    StartNonLiveApp();
    EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "fusion");
    const QPalette palette = QApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_GT(palette.color(group, QPalette::Base).lightness(), 200) << group;
        // Disabled text is left out of the darkness limit, as it may be greyed.
        if (group != QPalette::Disabled) {
            EXPECT_LT(palette.color(group, QPalette::Text).lightness(), 130) << group;
        }
        EXPECT_EQ(palette.color(group, QPalette::Window), QColor(192, 192, 192)) << group;
        EXPECT_EQ(palette.color(group, QPalette::Button), QColor(192, 192, 192)) << group;
    }
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
}

} // namespace

} // namespace sfp
