/*
 * Looks options up by plain text search in one lower-cased string. FindOption gives a position,
 * ArgumentSpan turns it into the span of the word after it, and OptionArgument cuts that word out.
 * Letters must be given in lower case to match.
 */
#include "app/CommandLineOptions.h"

namespace sfp {

namespace {

constexpr char kResourceNameOption = 'a';

} // namespace

CCommandLineOptions::CCommandLineOptions(const QString &commandLine)
    : m_lowerCommandLine(commandLine.toLower()) {}

qsizetype CCommandLineOptions::FindOption(char letter) const {
    // The resource name option is searched in the raw text: blanking the name needs its own
    // position first, so the other path would recurse without end.
    const QString text =
        letter == kResourceNameOption ? m_lowerCommandLine : TextOutsideResourceName();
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
    // For "/a  gpib0 /v" start is 4 and end is 9, so the length is 5.
    return {start, end - start};
}

QString CCommandLineOptions::OptionArgument(char letter) const {
    const TextSpan argument = ArgumentSpan(letter);
    return m_lowerCommandLine.mid(argument.start, argument.length);
}

// A resource name such as "tcpip0::lab-rack7::inst0::instr" holds option letters that
// the operator did not give: the name is blanked out before other options are looked for.
QString CCommandLineOptions::TextOutsideResourceName() const {
    QString text = m_lowerCommandLine;
    const TextSpan name = ArgumentSpan(kResourceNameOption);
    // Blanks of equal length keep positions valid in m_lowerCommandLine, which ArgumentSpan goes
    // on to index.
    text.replace(name.start, name.length, QString(name.length, QLatin1Char(' ')));
    return text;
}

} // namespace sfp
