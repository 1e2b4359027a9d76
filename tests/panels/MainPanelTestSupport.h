// What the main panel and switch diagram tests share: the whole program run
// over a fake instrument, and ways to read what the diagram shows.
#ifndef SFP_TESTS_PANELS_MAINPANELTESTSUPPORT_H
#define SFP_TESTS_PANELS_MAINPANELTESTSUPPORT_H

#include "app/MainFrame.h"
#include "app/SfpApp.h"
#include "controls/PanelColor.h"
#include "panels/Pan1Dlg.h"
#include "panels/Pan1Obj.h"
#include "panels/SwitchDiagram.h"
#include "panels/SwitchDiagramGeometry.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeInstrument.h"
#include "tests/support/OnScreen.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sfp {

namespace panels_test {

inline const QColor kFace(192, 192, 192);
inline const QColor kYellow(255, 255, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kBlack(0, 0, 0);

// The closed list of an instrument whose listed relay indices are closed.
inline std::string ClosedList(const std::vector<int> &closed) {
    std::string text;
    for (int i = 0; i < RELAY_STATE_COUNT; ++i)
        text += i == 0 ? "0" : ",0";
    for (int relay : closed)
        text[2 * static_cast<std::size_t>(relay)] = '1';
    return text;
}

inline QPoint Centre(const QRect &rect) {
    return {rect.left() + rect.width() / 2, rect.top() + rect.height() / 2};
}

inline QColor PixelAt(const QImage &image, QPoint point) {
    return image.pixelColor(point);
}

// Draws a paint of the given kind over image (the diagram's own paint, into
// an image instead of the screen).
inline QImage RenderOver(CSwitchDiagram &diagram, CSwitchDiagram::PaintKind kind, QImage image) {
    QPainter painter(&image);
    diagram.Render(painter, kind);
    painter.end();
    return image;
}

inline QImage Sentinel(const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    return image;
}

// The kinds of the diagram's paints, in order.
class PaintLog {
public:
    explicit PaintLog(CSwitchDiagram &diagram) {
        m_connection =
            QObject::connect(&diagram, &CSwitchDiagram::Painted,
                             [this](CSwitchDiagram::PaintKind kind) { kinds.push_back(kind); });
    }
    ~PaintLog() { QObject::disconnect(m_connection); }
    PaintLog(const PaintLog &) = delete;
    PaintLog &operator=(const PaintLog &) = delete;

    std::vector<CSwitchDiagram::PaintKind> kinds;

private:
    QMetaObject::Connection m_connection;
};

// Counts the message boxes that open while a widget paints.
class BoxesInsidePaints : public QObject {
public:
    BoxesInsidePaints(QWidget &widget, const CModalRecorder &recorder) : m_recorder(recorder) {
        widget.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint)
            return false;
        const std::size_t before = m_recorder.boxes.size();
        watched->event(event); // the widget's own paint
        count += static_cast<int>(m_recorder.boxes.size() - before);
        return true;
    }

private:
    const CModalRecorder &m_recorder;
};

constexpr auto kFull = CSwitchDiagram::PaintKind::Full;
constexpr auto kUpdate = CSwitchDiagram::PaintKind::Update;
using Kinds = std::vector<CSwitchDiagram::PaintKind>;

// The main panel of the program, run over a fake instrument.
class MainPanelFixture : public AppFixture {
protected:
    struct Setup {
        int function = 1;
        bool live = true;
        short card = 1;
        std::vector<int> closed{};
        int firstChannel = 0; // the panel's scroll position before it is shown
        int slot = 7;
    };

    // Runs the program over instrument (a plain fake when null).
    CFakeInstrument &Start(const Setup &setup, std::unique_ptr<CFakeInstrument> instrument = {}) {
        MakeApp();
        if (!instrument)
            instrument = std::make_unique<CFakeInstrument>(setup.live);
        instrument->function = setup.function;
        instrument->m_function = setup.function;
        instrument->card = setup.card;
        if (!setup.closed.empty())
            instrument->closedList = ClosedList(setup.closed);
        fake = instrument.get();
        app->m_pInstr = std::move(instrument);
        app->m_slot = setup.slot;
        app->m_cardNumber = setup.card;
        app->m_addressText = QStringLiteral("GPIB-VXI0::72::INSTR");
        app->StartUp();
        if (setup.firstChannel != 0) {
            Panel().m_firstChannel = setup.firstChannel;
            ShowMainPanel();
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        QCoreApplication::processEvents();
        return *fake;
    }

    void ShowMainPanel() {
        Frame().SwitchToPanel(LoadString(ids::IDS_MAIN_PANEL));
        QCoreApplication::processEvents();
    }

    CPan1Obj &Panel() {
        return *static_cast<CPan1Obj *>(app->FindPanel(LoadString(ids::IDS_MAIN_PANEL)));
    }
    CPan1Dlg &Dialog() { return *Panel().Dialog(); }
    CSwitchDiagram &Diagram() { return *Dialog().Diagram(); }
    const SwitchDiagramGeometry &Layout() { return *Diagram().LastGeometry(); }

    // Client point of the contact of a shown channel relay.
    QPoint ChannelContact(int relay) {
        const SwitchDiagramGeometry &g = Layout();
        return Centre(g.channels[static_cast<std::size_t>(relay - g.view.first)].contact);
    }
    QPoint BusContact(int position) { return Centre(Layout().bus[position].contact); }

    void Click(QPoint point) { QTest::mouseClick(&Diagram(), Qt::LeftButton, {}, point); }

    CFakeInstrument *fake = nullptr;
};

} // namespace panels_test

} // namespace sfp

#endif
