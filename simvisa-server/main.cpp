// simvisa-server BENCH.json [options]: serves the bench's instruments over
// the network until SIGINT or SIGTERM.
#include "simvisa-server/Server.h"
#include "simvisa-server/ServerOptions.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = simvisa::CServerOptions::Parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "simvisa-server: %s\n%s\n", error.c_str(),
                     simvisa::CServerOptions::kUsage);
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", simvisa::CServerOptions::kUsage);
        return 0;
    }
    // The signals are taken by sigwait below, not by any serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    simvisa::CServer server(*options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "simvisa-server: %s\n", error.c_str());
        return 1;
    }
    for (const std::string &line : server.Listening())
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
