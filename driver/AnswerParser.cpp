/*
 * Turns the text of an instrument's answer into typed values. The parsers share Trimmed and
 * UpToComma, and a text that does not fit gives an empty optional instead of a partial value. The
 * string_views returned point into the caller's text and must not outlive it, while Flags and
 * Error build strings of their own.
 */
#include "driver/AnswerParser.h"

#include <charconv>
#include <limits>

namespace kvq7315s::answer {

namespace {

constexpr char kQuote = '"';

// Line ends are not blanks, so a number still followed by its line feed is refused by Integer.
bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

// The part of text from start to the next comma (or the end).
std::string_view UpToComma(std::string_view text, std::size_t start) {
    // start may equal the text's size, as after a trailing comma; the part is then empty.
    const std::size_t comma = text.find(',', start);
    return text.substr(start, comma == std::string_view::npos ? comma : comma - start);
}

} // namespace

std::string_view WithoutTerminator(std::string_view answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.remove_suffix(1);
    return answer;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> Integer(std::string_view answer, std::int64_t min, std::int64_t max) {
    const std::string_view text = Trimmed(answer);
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes a leading minus but no plus and stops at the first character that is not a
    // digit. So "12 3" and "12.0" fail on stop != end, and a number too large for 64 bits fails on
    // error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::int16_t> Short(std::string_view answer) {
    const std::optional<std::int64_t> number = Integer(
        answer, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    // Integer has already held the number to the 16-bit range, so the cast loses nothing.
    return number ? std::optional<std::int16_t>(static_cast<std::int16_t>(*number)) : std::nullopt;
}

// Wrapped in an optional so that it can be passed wherever a parser that may fail is expected.
std::optional<std::string_view> Whole(std::string_view answer) {
    return answer;
}

std::optional<std::string> Flags(std::string_view answer, std::size_t maxFlags) {
    std::string flags;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::string_view flag = Trimmed(UpToComma(answer, start));
        // The count rises only for a valid flag. With maxFlags 2, " 1, 0" gives "1,0", while
        // "1,0,1" fails at the third flag and "1," at the empty one. The result is at most 2 *
        // maxFlags - 1 characters long.
        if ((flag != "0" && flag != "1") || ++count > maxFlags)
            return std::nullopt;
        if (!flags.empty())
            flags += ',';
        flags += flag;
        const std::size_t comma = answer.find(',', start);
        if (comma == std::string_view::npos)
            return flags;
        start = comma + 1;
    }
}

std::optional<ErrorEntry> Error(std::string_view answer) {
    // Only the first comma separates; later ones belong to the message.
    const std::size_t comma = answer.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> code =
        Integer(answer.substr(0, comma), std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max());
    if (!code)
        return std::nullopt;
    std::string_view text = Trimmed(answer.substr(comma + 1));
    ErrorEntry entry;
    entry.code = static_cast<std::int32_t>(*code);
    // A cut answer has lost its closing quote: each quote is removed on its own.
    if (!text.empty() && text.front() == kQuote)
        text.remove_prefix(1);
    if (!text.empty() && text.back() == kQuote)
        text.remove_suffix(1);
    // Of a doubled quote the first is copied and the second skipped, so a""b becomes a"b; a single
    // quote inside stays.
    for (std::size_t at = 0; at < text.size(); ++at) {
        entry.message += text[at];
        if (text[at] == kQuote && at + 1 < text.size() && text[at + 1] == kQuote)
            ++at;
    }
    return entry;
}

// An empty field is still a field: index 1 of "a,,b" gives an empty text, index 3 gives nothing.
std::optional<std::string_view> Field(std::string_view answer, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t skipped = 0; skipped < index; ++skipped) {
        const std::size_t comma = answer.find(',', start);
        if (comma == std::string_view::npos)
            return std::nullopt;
        start = comma + 1;
    }
    return Trimmed(UpToComma(answer, start));
}

} // namespace kvq7315s::answer
