// The driver's reading of instrument answers, on any bytes: no crash, no undefined
// behaviour, and every result within what its parse promises.
#include "driver/AnswerParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool holds) {
    if (!holds)
        std::abort();
}

// "0", "1", "0,1", ...: flags at even places, commas between.
bool IsFlagList(std::string_view flags) {
    for (std::size_t at = 0; at < flags.size(); ++at) {
        const bool fits = at % 2 == 0 ? flags[at] == '0' || flags[at] == '1' : flags[at] == ',';
        if (!fits)
            return false;
    }
    return flags.size() % 2 == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the limits; the rest is the answer.
    const std::size_t maxFlags = data[0];
    const std::int64_t bound = static_cast<std::int8_t>(data[1]);
    const std::string_view answer(reinterpret_cast<const char *>(data + 2), size - 2);
    namespace answers = kvq7315s::answer;

    const std::string_view bare = answers::WithoutTerminator(answer);
    Require(answer.substr(0, bare.size()) == bare);
    const std::string_view trimmed = answers::Trimmed(answer);
    Require(answer.find(trimmed) != std::string_view::npos);

    const std::int64_t low = std::min<std::int64_t>(bound, -bound);
    const std::int64_t high = std::max<std::int64_t>(bound, -bound);
    if (const auto number = answers::Integer(answer, low, high))
        Require(*number >= low && *number <= high);
    if (const auto number = answers::Short(answer))
        Require(answers::Integer(answer, INT16_MIN, INT16_MAX) == *number);

    if (const auto flags = answers::Flags(answer, maxFlags)) {
        Require(IsFlagList(*flags));
        Require(flags->size() <= 2 * maxFlags - 1);
    }
    if (const auto entry = answers::Error(answer))
        Require(entry->message.size() <= answer.size());
    for (std::size_t index = 0; index < 4; ++index)
        if (const auto field = answers::Field(answer, index))
            Require(field->size() <= answer.size() &&
                    (field->empty() || answer.find(*field) != std::string_view::npos));
    return 0;
}
