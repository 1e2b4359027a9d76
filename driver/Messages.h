// The messages the driver sends to the switchbox, each ending with its line feed.
#ifndef SFP_DRIVER_MESSAGES_H
#define SFP_DRIVER_MESSAGES_H

#include "visa/visa.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kvq7315s {

// "<command> <card>", e.g. "ROUT:FUNC? 2".
std::string CardMessage(std::string_view command, ViInt16 card);

// "ROUT:FUNC <card>,<function>".
std::string FunctionMessage(ViInt16 card, ViInt16 function);

// "<command> (@<list>)", the list as the caller gave it.
std::string ListMessage(std::string_view command, std::string_view list);

// "<command> (@<relay>)" written into message, without allocating: it is the message of
// every relay click.
constexpr std::size_t kRelayMessageSize = 32; // "ROUT:CLOS (@-2147483648)\n" fits
std::string_view RelayMessage(std::string_view command, ViInt32 relay,
                              std::array<char, kRelayMessageSize> &message);

} // namespace kvq7315s

#endif
