/*
 * Cuts SCPI messages into commands and compares their headers with patterns. ForEach uses
 * CommandEnd's position to cut off one command at a time, and the constructor splits that piece
 * into header and parameters. Is and SplitParameters then work on these two parts. Nothing is
 * copied: a command holds views of the caller's text, so that text must outlive it.
 */
#include "simvisa/ScpiCommand.h"

#include "simvisa/TextUtil.h"

namespace simvisa {

namespace {

// Nine digits stay at or below 999999999, which fits a 32-bit long with either sign.
constexpr std::size_t kMaxIntegerDigits = 9;

} // namespace

CScpiCommand::CScpiCommand(std::string_view text) {
    text = simvisa::Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !simvisa::IsSpace(text[end]))
        ++end;
    m_header = text.substr(0, end);
    m_parameters = simvisa::Trim(text.substr(end));
}

std::size_t CScpiCommand::CommandEnd(std::string_view message) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ')' takes depth below zero, and the test for <= 0 still lets a later ';' end
            // the command.
            --depth;
        } else if (c == ';' && depth <= 0) {
            return i;
        }
    }
    return message.size();
}

bool CScpiCommand::MnemonicMatches(std::string_view given, std::string_view pattern) {
    if (simvisa::EqualNoCase(given, pattern))
        return true;
    // The short form is the pattern's capitals (and digits, '*').
    std::size_t shortLength = 0;
    while (shortLength < pattern.size() &&
           !(pattern[shortLength] >= 'a' && pattern[shortLength] <= 'z'))
        ++shortLength;
    // For "ROUTe" the loop stops at 'e' with length 4, so "ROUT" matches and "ROU" does not.
    return simvisa::EqualNoCase(given, pattern.substr(0, shortLength));
}

bool CScpiCommand::Is(std::string_view pattern) const {
    std::string_view header = m_header;
    if (!header.empty() && header.front() == ':')
        header.remove_prefix(1);
    const bool query = !pattern.empty() && pattern.back() == '?';
    if (query != IsQuery())
        return false;
    // Both end in '?' here, so one character comes off each before the mnemonics are compared.
    if (query) {
        header.remove_suffix(1);
        pattern.remove_suffix(1);
    }
    for (;;) {
        const std::size_t h = header.find(':');
        const std::size_t p = pattern.find(':');
        if (!MnemonicMatches(header.substr(0, h), pattern.substr(0, p)))
            return false;
        // Both must run out of mnemonics together: "ROUT" against "ROUTe:CLOSe" has h at npos and
        // p at 5, so it fails.
        if (h == std::string_view::npos || p == std::string_view::npos)
            return h == p;
        header.remove_prefix(h + 1);
        pattern.remove_prefix(p + 1);
    }
}

std::vector<std::string_view> CScpiCommand::SplitParameters() const {
    std::vector<std::string_view> parts;
    std::string_view rest = m_parameters;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        parts.push_back(simvisa::Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
        if (rest.empty())
            parts.emplace_back(); // a trailing comma leaves an empty parameter
    }
    return parts;
}

std::optional<long> CScpiCommand::Integer(std::string_view text) {
    text = simvisa::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto value = simvisa::ParseUnsigned(text, kMaxIntegerDigits);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace simvisa
