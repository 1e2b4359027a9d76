/*
 * Range checks for driver arguments, and the step that turns their results into one VISA status.
 * Callers pass the results in parameter order, starting with the second parameter.
 */
#include "driver/Arguments.h"

#include <algorithm>
#include <array>

namespace kvq7315s {

namespace {

constexpr ViInt16 kMinCard = 1;
constexpr ViInt16 kMaxCard = 99;
constexpr ViInt16 kMinFunction = 0;
constexpr ViInt16 kMaxFunction = 4;
constexpr ViInt32 kMinRelay = 10000;  // card 1, channel 0
constexpr ViInt32 kMaxRelay = 999999; // card 99, channel 9999

constexpr std::array kRefused = {VI_ERROR_PARAMETER2, VI_ERROR_PARAMETER3, VI_ERROR_PARAMETER4};

} // namespace

bool IsBoolean(ViBoolean value) {
    return value == VI_FALSE || value == VI_TRUE;
}

bool IsCard(ViInt16 card) {
    return card >= kMinCard && card <= kMaxCard;
}

bool IsWiringFunction(ViInt16 function) {
    return function >= kMinFunction && function <= kMaxFunction;
}

// One comparison covers both parts: 10127 is card 1, channel 127.
bool IsRelay(ViInt32 relay) {
    return relay >= kMinRelay && relay <= kMaxRelay;
}

ViStatus CheckArguments(std::initializer_list<bool> acceptable) {
    const auto refused = std::find(acceptable.begin(), acceptable.end(), false);
    // The position picks the status: {true, false} gives index 1, VI_ERROR_PARAMETER3. The table
    // holds three entries, so a list has at most three checks.
    return refused == acceptable.end() ? VI_SUCCESS : kRefused.at(refused - acceptable.begin());
}

} // namespace kvq7315s
