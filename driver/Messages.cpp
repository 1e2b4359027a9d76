/*
 * Builds the command lines sent to the switchbox; the card, function and list forms return strings
 * of their own, while RelayMessage fills the caller's buffer.
 */
#include "driver/Messages.h"

#include <algorithm>
#include <charconv>

namespace kvq7315s {

namespace {
constexpr std::string_view kListStart = " (@";
constexpr std::string_view kListEnd = ")\n";
} // namespace

std::string CardMessage(std::string_view command, ViInt16 card) {
    return std::string(command) + ' ' + std::to_string(card) + '\n';
}

std::string FunctionMessage(ViInt16 card, ViInt16 function) {
    return "ROUT:FUNC " + std::to_string(card) + ',' + std::to_string(function) + '\n';
}

std::string ListMessage(std::string_view command, std::string_view list) {
    std::string message(command);
    message += kListStart;
    message += list;
    message += kListEnd;
    return message;
}

// The returned view points into message, so the buffer must outlive it. The command has to leave
// room for the rest: "ROUT:CLOS" takes 9 characters, the list start 3, the longest number 11 and
// the end 2, 25 of 32.
std::string_view RelayMessage(std::string_view command, ViInt32 relay,
                              std::array<char, kRelayMessageSize> &message) {
    char *out = std::copy(command.begin(), command.end(), message.begin());
    out = std::copy(kListStart.begin(), kListStart.end(), out);
    out = std::to_chars(out, message.end() - kListEnd.size(), relay).ptr;
    out = std::copy(kListEnd.begin(), kListEnd.end(), out);
    return {message.data(), static_cast<std::size_t>(out - message.data())};
}

} // namespace kvq7315s
