#include "simvisa-server/ServerOptions.h"

#include "simvisa/TextUtil.h"

namespace simvisa {

namespace {

constexpr long kMaxPort = 65535;
constexpr long kMaxLinks = 4096;

std::optional<int> Number(const std::string &text, long min, long max) {
    const auto value = ParseUnsigned(text, 5);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

std::optional<CServerOptions> CServerOptions::Parse(const std::vector<std::string> &arguments,
                                                    std::string &error) {
    CServerOptions options;
    const auto value = [&](std::size_t &i, const std::string &option) -> const std::string * {
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return nullptr;
        }
        return &arguments[++i];
    };
    const auto port = [&](const std::string &option, const std::string &text, int &out) {
        const auto number = Number(text, 0, kMaxPort);
        if (!number) {
            error = option + ": \"" + text + "\" is not a port (0 to 65535, 0: any free port)";
            return false;
        }
        out = *number;
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--socket-port" || argument == "--vxi11-port") {
            const std::string *text = value(i, argument);
            if (text == nullptr ||
                !port(argument, *text,
                      argument == "--socket-port" ? options.socketPort : options.vxi11Port))
                return std::nullopt;
        } else if (argument == "--portmapper") {
            options.portmapperPort = kPortmapperPort;
        } else if (argument.rfind("--portmapper=", 0) == 0) {
            int number = 0;
            if (!port("--portmapper", argument.substr(13), number))
                return std::nullopt;
            options.portmapperPort = number;
        } else if (argument == "--bind") {
            const std::string *text = value(i, argument);
            if (text == nullptr)
                return std::nullopt;
            options.bind = *text;
        } else if (argument == "--max-links") {
            const std::string *text = value(i, argument);
            if (text == nullptr)
                return std::nullopt;
            const auto number = Number(*text, 1, kMaxLinks);
            if (!number) {
                error = "--max-links: \"" + *text + "\" is not a number from 1 to 4096";
                return std::nullopt;
            }
            options.maxLinks = static_cast<std::size_t>(*number);
        } else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (!options.bench.empty()) {
            error = "one bench file only (" + options.bench + " and " + argument + ")";
            return std::nullopt;
        } else {
            options.bench = argument;
        }
    }
    if (options.bench.empty() && !options.help) {
        error = "no bench file given";
        return std::nullopt;
    }
    return options;
}

} // namespace simvisa
