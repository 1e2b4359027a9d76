// One command of a SCPI message: its header and parameter text. Headers
// compare with SCPI's long and short forms, without regard to case
// ("ROUTe:CLOSe?" matches ROUT:CLOS?, route:close? and :ROUT:CLOSE?).
#ifndef SFP_SIMVISA_SCPICOMMAND_H
#define SFP_SIMVISA_SCPICOMMAND_H

#include <optional>
#include <string_view>
#include <vector>

namespace simvisa {

class CScpiCommand {
public:
    // Calls fn(command) for each command of the message, in order, as long as
    // fn returns true; commands are separated by ';' outside quotes and
    // parentheses. Empty ones are skipped.
    template <typename Fn> static void ForEach(std::string_view message, Fn fn) {
        while (!message.empty()) {
            const std::size_t end = CommandEnd(message);
            const CScpiCommand command(message.substr(0, end));
            if (!command.m_header.empty() && !fn(command))
                return;
            message.remove_prefix(end == message.size() ? end : end + 1);
        }
    }

    explicit CScpiCommand(std::string_view text);

    std::string_view Header() const { return m_header; }
    std::string_view Parameters() const { return m_parameters; }
    bool HasParameters() const { return !m_parameters.empty(); }
    bool IsQuery() const { return !m_header.empty() && m_header.back() == '?'; }

    // Pattern: mnemonics in long form with the short form in capitals,
    // separated by ':', with a final '?' for a query ("SYSTem:ERRor?").
    bool Is(std::string_view pattern) const;

    // The comma-separated parameters, trimmed.
    std::vector<std::string_view> SplitParameters() const;
    // A decimal integer with optional sign; null for anything else.
    static std::optional<long> Integer(std::string_view text);

private:
    static std::size_t CommandEnd(std::string_view message);
    static bool MnemonicMatches(std::string_view given, std::string_view pattern);

    std::string_view m_header;
    std::string_view m_parameters;
};

} // namespace simvisa

#endif
