// The cursor over boxes and dialogs: the normal arrow while they wait for the
// operator, the busy cursor again afterwards when it was on before.
#include "app/Modal.h"
#include "app/WaitCursor.h"
#include "tests/support/ModalRecorder.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace sfp {

namespace {

TEST(ModalCursor, BoxOverTheBusyCursorShowsTheArrowAndTheBusyCursorReturns) {
    CModalRecorder modal;
    {
        wait_cursor::Begin();
        modal::ShowMessage(QStringLiteral("first"));
        EXPECT_EQ(CModalRecorder::ShownCursor(), Qt::WaitCursor) << "the work goes on";
        wait_cursor::Begin();
        modal::ShowMessage(QStringLiteral("second"));
        wait_cursor::End();
        EXPECT_EQ(CModalRecorder::ShownCursor(), Qt::WaitCursor);
        wait_cursor::End();
    }
    modal::ShowMessage(QStringLiteral("third"));
    ASSERT_EQ(modal.boxes.size(), 3u);
    for (const CModalRecorder::Box &box : modal.boxes)
        EXPECT_EQ(box.cursor, Qt::ArrowCursor) << box.text.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no cursor left behind";
}

} // namespace

} // namespace sfp
