// The program's options in its command line: an option is its two-character
// text ("/a" or "-a" for letter 'a') found anywhere in the lower-cased
// arguments, except inside the resource name that "/a" takes.
#ifndef SFP_APP_COMMANDLINEOPTIONS_H
#define SFP_APP_COMMANDLINEOPTIONS_H

#include <QString>

namespace sfp {

class CCommandLineOptions {
public:
    // commandLine: the arguments only, without the program's name.
    explicit CCommandLineOptions(const QString &commandLine);

    bool HasOption(char letter) const;
    // The argument after the option (the slash form first), lower case; empty when absent.
    QString OptionArgument(char letter) const;

private:
    struct TextSpan {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    qsizetype FindOption(char letter) const;
    // Where the argument of an option lies in the lower-cased command line; empty when absent.
    TextSpan ArgumentSpan(char letter) const;
    QString TextOutsideResourceName() const;

    QString m_lowerCommandLine;
};

} // namespace sfp

#endif
