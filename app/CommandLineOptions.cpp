#include "app/CommandLineOptions.h"

namespace sfp {

CCommandLineOptions::CCommandLineOptions(const QString &commandLine)
    : m_lowerCommandLine(commandLine.toLower()) {}

qsizetype CCommandLineOptions::FindOption(char letter) const {
    const QString &text = m_lowerCommandLine;
    for (const char prefix : {'/', '-'}) {
        const QString option = QString(QLatin1Char(prefix)) + QLatin1Char(letter);
        const qsizetype at = text.indexOf(option);
        if (at >= 0)
            return at;
    }
    return -1;
}

bool CCommandLineOptions::HasOption(char letter) const {
    return FindOption(letter) >= 0;
}

CCommandLineOptions::TextSpan CCommandLineOptions::ArgumentSpan(char letter) const {
    const qsizetype at = FindOption(letter);
    if (at < 0)
        return {};
    qsizetype start = at + 2;
    while (start < m_lowerCommandLine.size() && m_lowerCommandLine[start] == QLatin1Char(' '))
        ++start;
    qsizetype end = m_lowerCommandLine.indexOf(QLatin1Char(' '), start);
    if (end < 0)
        end = m_lowerCommandLine.size();
    return {start, end - start};
}

QString CCommandLineOptions::OptionArgument(char letter) const {
    const TextSpan argument = ArgumentSpan(letter);
    return m_lowerCommandLine.mid(argument.start, argument.length);
}

} // namespace sfp
