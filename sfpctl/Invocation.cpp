/*
 * Reads the command line into an Invocation, or explains in one line why it cannot. Options come
 * first, then the command word, then its operands, and a single index walks through all three.
 * Numbers and channel lists are range-checked here, before any instrument is involved, so later
 * code can rely on them. The first mistake ends parsing and is the one reported.
 */
#include "sfpctl/Invocation.h"

#include "instr/SwitchboxTerms.h"
#include "sfpctl/ChannelList.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace sfp::ctl {

namespace {

struct CommandName {
    std::string_view name;
    Command command;
};

// Help has no entry: it is reached through --help or -h, so the bare word "help" is an unknown
// command.
constexpr std::array kCommands{
    CommandName{"list", Command::List},         CommandName{"close", Command::Close},
    CommandName{"open", Command::Open},         CommandName{"query", Command::Query},
    CommandName{"function", Command::Function}, CommandName{"reset", Command::Reset},
    CommandName{"selftest", Command::SelfTest}, CommandName{"errors", Command::Errors},
    CommandName{"idn", Command::Idn},
};

// Longest text quoted back in an error message.
constexpr std::size_t kMaxQuoted = 40;

// Cuts long input to keep the error short: a text of 50 characters shows its first 40 followed by
// "...", all inside the quotes.
std::string Quoted(std::string_view text) {
    std::string quoted(text.substr(0, kMaxQuoted));
    if (text.size() > kMaxQuoted)
        quoted += "...";
    return "'" + quoted + "'";
}

// Both limits are inclusive, and the whole text must be a decimal number. With limits 1 and 99,
// "99" gives 99, while "100", "9x" and an empty text give nothing.
std::optional<int> ParseNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

bool TakesChannels(Command command) {
    return command == Command::Close || command == Command::Open || command == Command::Query;
}

} // namespace

std::optional<Invocation> ParseInvocation(const std::vector<std::string> &arguments,
                                          std::string &error) {
    Invocation invocation;
    std::size_t at = 0;
    // Stores the message and returns nullopt, so each error path is a single return statement.
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    // Stops at the first argument without a leading dash, so options must stand before the
    // command. An option given twice keeps its last value.
    for (; at < arguments.size() && arguments[at].starts_with('-'); ++at) {
        const std::string &option = arguments[at];
        // Returns at once and leaves the arguments after it unread; an error in an earlier option
        // is still reported first.
        if (option == "--help" || option == "-h")
            return invocation; // Command::Help
        if (option != "-a" && option != "-c")
            return fail("unknown option " + Quoted(option));
        if (at + 1 >= arguments.size())
            return fail("option " + option + " needs a value");
        // Moves past the value as well, so a value that begins with a dash is not taken for an
        // option.
        const std::string &value = arguments[++at];
        if (option == "-a") {
            invocation.resource = value;
            continue;
        }
        invocation.card = ParseNumber(value, MIN_CARD_NUMBER, MAX_CARD_NUMBER);
        if (!invocation.card)
            return fail("card " + Quoted(value) + " is not a number 1..99");
    }
    if (at >= arguments.size())
        return fail("no command given (try --help)");
    const std::string &name = arguments[at++];
    const auto known =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [&name](const CommandName &entry) { return entry.name == name; });
    if (known == kCommands.end())
        return fail("unknown command " + Quoted(name));
    invocation.command = known->command;
    const std::size_t operands = arguments.size() - at;
    // These commands take exactly one operand, so a list must be typed without blanks: "5,17" is
    // one argument, "5, 17" unquoted is two.
    if (TakesChannels(invocation.command)) {
        if (operands != 1)
            return fail(name + " needs one channel list, e.g. 5 or 1-8 or 5,17,990");
        const std::optional<std::vector<int>> channels = ParseChannelList(arguments[at]);
        if (!channels)
            return fail("bad channel list " + Quoted(arguments[at]) +
                        " (channels 0..255 and 990..994, e.g. 5 or 1-8 or 5,17,990)");
        invocation.channels = *channels;
        return invocation;
    }
    // Without an operand the function stays unset, which tells the controller to read it and
    // change nothing.
    if (invocation.command == Command::Function && operands == 1) {
        invocation.function = ParseNumber(arguments[at], kNoFunction, kLastFunction);
        if (!invocation.function)
            return fail("wiring function " + Quoted(arguments[at]) + " is not a number 0..4");
        return invocation;
    }
    if (operands != 0)
        return fail(name + " takes no " + Quoted(arguments[at]));
    return invocation;
}

// The ranges, command names and exit statuses are typed out by hand here, so a change to
// kCommands, the limits or ExitStatus must be repeated in this text.
const char *UsageText() {
    return "usage: sfpctl [-a RESOURCE] [-c CARD] COMMAND\n"
           "\n"
           "Commands:\n"
           "  list              find and identify the switchboxes, one resource a line\n"
           "  close CHANNELS    close the channels' relays\n"
           "  open CHANNELS     open the channels' relays\n"
           "  query CHANNELS    print each channel closed or open\n"
           "  function [N]      print the card's wiring function, or set it to N (0..4)\n"
           "  reset             open every relay of the card\n"
           "  selftest          run the instrument's self test\n"
           "  errors            read the instrument's error queue until it is empty\n"
           "  idn               print the card type and the revisions\n"
           "\n"
           "CHANNELS: 5, 1-8 or 5,17,990 (channels 0..255, bus channels 990..994).\n"
           "  -a RESOURCE  the VISA resource, no search\n"
           "  -c CARD      the card (1..99) instead of the one connection chooses\n"
           "\n"
           "Exit status: 0 done, 1 the instrument failed or none was found, 2 bad usage.\n"
           "Environment: SFP_VISA_LIBRARY, SFP_DRIVER_LIBRARY as for the panel.\n";
}

} // namespace sfp::ctl
