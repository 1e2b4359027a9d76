// Small text helpers shared by the simulator's parsers: comparisons that
// ignore ASCII case, trimming and number parsing without locale or exceptions.
#ifndef SFP_SIMVISA_TEXTUTIL_H
#define SFP_SIMVISA_TEXTUTIL_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace simvisa {

inline char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i]))
            return false;
    return true;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

inline std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

inline std::string ToUpperCopy(std::string_view text) {
    std::string upper(text);
    for (char &c : upper)
        c = ToUpper(c);
    return upper;
}

// Digits only, at most maxDigits of them (so the value cannot overflow).
inline std::optional<long> ParseUnsigned(std::string_view text, std::size_t maxDigits = 9) {
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace simvisa

#endif
