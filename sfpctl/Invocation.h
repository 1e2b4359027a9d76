// What sfpctl is asked to do, read from its command line.
#ifndef SFP_SFPCTL_INVOCATION_H
#define SFP_SFPCTL_INVOCATION_H

#include <optional>
#include <string>
#include <vector>

namespace sfp::ctl {

enum class Command { Help, List, Close, Open, Query, Function, Reset, SelfTest, Errors, Idn };

struct Invocation {
    Command command = Command::Help;
    std::optional<std::string> resource; // -a RESOURCE: no search
    std::optional<int> card;             // -c CARD: instead of the card connection chooses
    std::vector<int> channels;           // close, open, query
    std::optional<int> function;         // function N
};

// The invocation of arguments (without the program's name), or nothing with
// a one-line error naming what was wrong.
std::optional<Invocation> ParseInvocation(const std::vector<std::string> &arguments,
                                          std::string &error);

// The usage text --help prints.
const char *UsageText();

} // namespace sfp::ctl

#endif
