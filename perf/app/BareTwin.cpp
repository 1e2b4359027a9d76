// perf_app_twin: the peer of the program's start-up benchmark. A bare Qt
// Widgets main window with the program's menu bar, title and window flags, at
// the size given, shown and closed as soon as its first paint has completed;
// nothing else of the program. Exit code 0 only once painted.
//
//   perf_app_twin WIDTHxHEIGHT
#include "res/MenuTemplate.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace sfp {
namespace {

constexpr int kGiveUpMs = 20000;
constexpr int kNotPainted = 3;
constexpr int kBadArguments = 2;

// Closes the window in the turn of the event loop after the watched widget's first paint.
class CloseAfterFirstPaint : public QObject {
public:
    explicit CloseAfterFirstPaint(QMainWindow &window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, &m_window, &QMainWindow::close);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow &m_window;
    bool m_painted = false;
};

void BuildMenu(QMainWindow &window) {
    for (const MenuPopupTemplate &popup : MainFrameMenu()) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(popup.text));
        for (const MenuItemTemplate &item : popup.items) {
            if (item.commandId == 0)
                menu->addSeparator();
            else
                menu->addAction(QString::fromLatin1(item.text))->setData(item.commandId);
        }
    }
}

} // namespace
} // namespace sfp

int main(int argc, char **argv) {
    using namespace sfp;
    int width = 0;
    int height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fprintf(stderr, "usage: perf_app_twin WIDTHxHEIGHT\n");
        return kBadArguments;
    }
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(LoadString(ids::IDS_WINDOW_TITLE));
    BuildMenu(window);
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    window.setFixedSize(width, height);
    client->installEventFilter(new CloseAfterFirstPaint(window));
    window.show();
    bool painted = false;
    QObject::connect(&application, &QApplication::lastWindowClosed, [&painted] { painted = true; });
    QTimer::singleShot(kGiveUpMs, &application, &QApplication::quit);
    QApplication::exec();
    return painted ? 0 : kNotPainted;
}
