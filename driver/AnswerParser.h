// Reading the switchbox's answers. Answers come from the instrument and are untrusted:
// every parse checks the whole text and fails rather than guess.
#ifndef SFP_DRIVER_ANSWERPARSER_H
#define SFP_DRIVER_ANSWERPARSER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvq7315s::answer {

// The answer without the line feed (and carriage return) that ends it.
std::string_view WithoutTerminator(std::string_view answer);

// The text without the blanks around it.
std::string_view Trimmed(std::string_view text);

// The whole answer as a decimal integer within [min, max], blanks around it allowed.
std::optional<std::int64_t> Integer(std::string_view answer, std::int64_t min, std::int64_t max);

// The whole answer as a 16-bit number, as Integer reads it.
std::optional<std::int16_t> Short(std::string_view answer);

// The whole answer as it is: a text that any answer is.
std::optional<std::string_view> Whole(std::string_view answer);

// A comma list of at most maxFlags flags "0"/"1", rewritten as "1,0,...". Nothing when the
// answer is empty, holds anything else, or has more flags.
std::optional<std::string> Flags(std::string_view answer, std::size_t maxFlags);

// An error-queue entry `<code>,"<message>"`: the code and the message without its quotes
// (a doubled quote inside stands for one).
struct ErrorEntry {
    std::int32_t code = 0;
    std::string message;
};
std::optional<ErrorEntry> Error(std::string_view answer);

// Field `index` (0 = first) of a comma-separated answer, blanks around it removed.
std::optional<std::string_view> Field(std::string_view answer, std::size_t index);

} // namespace kvq7315s::answer

#endif
