// Command-line options: the arguments are the input's NUL-separated pieces, joined
// by spaces as the program joins argv. Whatever the text, an option is only found
// where its two characters are, the resource name is one word of the line, and a
// resource name given first with "/a" neither sets nor hides the options after it.
#include "app/CommandLineOptions.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr char kLetters[] = {'a', 'n', 'r'};

QString JoinedArguments(const std::uint8_t *data, std::size_t size) {
    QStringList arguments;
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments << QString::fromLocal8Bit(argument);
            argument.clear();
        } else {
            argument += static_cast<char>(data[i]);
        }
    }
    arguments << QString::fromLocal8Bit(argument);
    return arguments.join(QLatin1Char(' '));
}

bool Written(const QString &lowerLine, char letter) {
    return lowerLine.contains(QString(QLatin1Char('/')) + QLatin1Char(letter)) ||
           lowerLine.contains(QString(QLatin1Char('-')) + QLatin1Char(letter));
}

void CheckOptionsOf(const QString &line) {
    const sfp::CCommandLineOptions options(line);
    const QString lower = line.toLower();
    for (const char letter : kLetters) {
        const bool found = options.HasOption(letter);
        if (found && !Written(lower, letter))
            std::abort();
        const QString argument = options.OptionArgument(letter);
        if (!found && !argument.isEmpty())
            std::abort();
        if (argument.contains(QLatin1Char(' ')) || !lower.contains(argument))
            std::abort();
    }
}

// "/a NAME REST": the name is the resource and hides nothing of the rest, and adds nothing
// to it, when the rest names no resource of its own.
void CheckResourceNameBefore(const QString &name, const QString &rest) {
    const QString lowerName = name.toLower();
    const QString lowerRest = rest.toLower();
    if (lowerName.isEmpty() || lowerName.contains(QLatin1Char(' ')) ||
        lowerRest.contains(QLatin1String("/a")) || lowerRest.contains(QLatin1String("-a")))
        return;
    const sfp::CCommandLineOptions alone(rest);
    const sfp::CCommandLineOptions named(QStringLiteral("/a ") + name + QLatin1Char(' ') + rest);
    if (named.OptionArgument('a') != lowerName)
        std::abort();
    for (const char letter : {'n', 'r'})
        if (named.HasOption(letter) != alone.HasOption(letter))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString line = JoinedArguments(data, size);
    CheckOptionsOf(line);
    const qsizetype nameEnd = line.indexOf(QLatin1Char(' '));
    if (nameEnd > 0)
        CheckResourceNameBefore(line.left(nameEnd), line.mid(nameEnd + 1));
    return 0;
}
