// sfpctl: the switchbox from the command line, on the panel's instrument layer.
#include "sfpctl/ConsoleOperator.h"
#include "sfpctl/Controller.h"
#include "sfpctl/Invocation.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
    using namespace sfp::ctl;
    // With argc 0 there is no program name to skip, and the list is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    const std::optional<Invocation> invocation = ParseInvocation(arguments, error);
    if (!invocation) {
        std::fprintf(stderr, "sfpctl: %s\n", error.c_str());
        return kBadUsage;
    }
    // The controller keeps a reference to op, so op is declared first and is destroyed last.
    CConsoleOperator op;
    CController controller(op, stdout);
    return controller.Run(*invocation);
}
