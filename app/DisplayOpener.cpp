#include "app/DisplayOpener.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace sfp {

namespace {

constexpr int kNoDisplayExitCode = 1;

// A platform warning held back while the platform opens.
struct HeldMessage {
    QtMsgType type = QtWarningMsg;
    std::string category;
    QString text;
};

std::mutex g_mutex;
QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage> g_heldMessages;

bool IsPlatformMessage(const QMessageLogContext &context) {
    return context.category != nullptr && QByteArray(context.category).startsWith("qt.qpa.");
}

// Qt's last word when no platform plugin could be initialised.
bool IsNoPlatform(QtMsgType type, const QString &text) {
    return type == QtFatalMsg && text.contains(QLatin1String("platform plugin"));
}

[[noreturn]] void EndForWantOfADisplay() {
    std::fprintf(stderr, "%s\n", CDisplayOpener::kNoDisplayText);
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitCode); // Qt is half made: nothing of it may run any more
}

// Platform warnings wait: without a platform only the one line is printed, with one
// they are passed on once it is open.
void WhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (IsNoPlatform(type, text))
        EndForWantOfADisplay();
    std::unique_lock lock(g_mutex);
    if (type != QtFatalMsg && IsPlatformMessage(context)) {
        g_heldMessages.push_back({type, context.category, text});
        return;
    }
    const QtMessageHandler previous = g_previousHandler;
    lock.unlock();
    if (previous != nullptr)
        previous(type, context, text);
}

void PassOnHeldMessages() {
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(g_mutex);
        held.swap(g_heldMessages);
    }
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        g_previousHandler(message.type, context, message.text);
    }
}

} // namespace

std::unique_ptr<QApplication> CDisplayOpener::OpenApplication(int &argc, char **argv) {
    {
        const std::lock_guard lock(g_mutex);
        g_previousHandler = qInstallMessageHandler(WhileOpening);
    }
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    PassOnHeldMessages();
    return application;
}

} // namespace sfp
