/*
 * Prints messages to the given stream behind a program prefix, remembers that it did, and declines
 * choices.
 */
#include "sfpctl/ConsoleOperator.h"

namespace sfp::ctl {

void CConsoleOperator::ShowMessage(const QString &text) {
    m_told = true;
    std::fprintf(m_messages, "sfpctl: %s\n", text.toLocal8Bit().constData());
}

std::optional<std::string> CConsoleOperator::Choose(std::span<const std::string> /*texts*/) {
    return std::nullopt;
}

} // namespace sfp::ctl
