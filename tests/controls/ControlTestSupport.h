// What the drawn-control tests share: a desktop colour scheme of known, distinct
// colours, rendering a control into an image, and reading what a shown window's
// backing store holds.
#ifndef SFP_TESTS_CONTROLS_CONTROLTESTSUPPORT_H
#define SFP_TESTS_CONTROLS_CONTROLTESTSUPPORT_H

#include "tests/support/OnScreen.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace controltest {

// Colours no control paints unless told to: what a control leaves untouched keeps it.
inline const QColor kMarker(255, 0, 255);
// The desktop scheme the cases run under: shadow, highlight and face all differ.
inline const QColor kShadow(96, 96, 96);
inline const QColor kHighlight(250, 250, 250);
inline const QColor kFace(200, 200, 200);

// Sets the desktop colour scheme above for the lifetime of the object.
class DesktopColors {
public:
    DesktopColors() : m_saved(QApplication::palette()) {
        QPalette palette = m_saved;
        palette.setColor(QPalette::Dark, kShadow);
        palette.setColor(QPalette::Light, kHighlight);
        palette.setColor(QPalette::Button, kFace);
        QApplication::setPalette(palette);
    }
    ~DesktopColors() { QApplication::setPalette(m_saved); }
    DesktopColors(const DesktopColors &) = delete;
    DesktopColors &operator=(const DesktopColors &) = delete;

private:
    QPalette m_saved;
};

// The control painted by one paint request into an image of its size that was
// filled with kMarker first (the background is not drawn for it).
inline QImage Render(QWidget &control) {
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(kMarker);
    control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

inline QColor Pixel(const QImage &image, int x, int y) {
    return image.pixelColor(x, y);
}

// Formatted by Qt: GCC 12's -Wrestrict misreads a chain of std::string + literal (a
// false positive in optimised builds).
inline std::string Describe(const QColor &color) {
    return QStringLiteral("(%1,%2,%3)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .toStdString();
}

// Every pixel of image that expected (x, y) -> colour disagrees with, up to a few.
inline ::testing::AssertionResult
PixelsAre(const QImage &image, const std::function<QColor(int, int)> &expected, const QRect &area) {
    constexpr int kReported = 5;
    int wrong = 0;
    std::string report;
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        for (int x = area.left(); x < area.left() + area.width(); ++x) {
            const QColor want = expected(x, y);
            const QColor got = image.pixelColor(x, y);
            if (got.rgb() == want.rgb())
                continue;
            if (wrong++ < kReported)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                          Describe(got) + " not " + Describe(want) + ";";
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ:" << report;
}

// True when some pixel of area differs from colour (e.g. text was drawn there).
inline bool HasOtherThan(const QImage &image, const QColor &color, const QRect &area) {
    for (int y = area.top(); y < area.top() + area.height(); ++y)
        for (int x = area.left(); x < area.left() + area.width(); ++x)
            if (image.pixelColor(x, y).rgb() != color.rgb())
                return true;
    return false;
}

// A top-level window that paints itself kMarker, to hold a control on screen.
class Host : public QWidget {
public:
    explicit Host(QSize size) { resize(size); }

protected:
    void paintEvent(QPaintEvent * /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), kMarker);
    }
};

// Shows host and waits until its first paint is on screen.
inline bool ShowAndWait(QWidget &host) {
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// What is on screen in the window of host (its backing store), cut to area of control:
// unlike Render, this shows what the paints so far left, not a fresh paint.
inline QImage OnScreen(const QWidget &control) {
    return sfp::OnScreen(control).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace controltest

} // namespace sfp

#endif
