// The simulated VISA library's I/O trace (SIMVISA_LOG) in a private folder:
// one call per line, "time function object resource detail status".
#ifndef SFP_TESTS_SUPPORT_SIMVISATRACE_H
#define SFP_TESTS_SUPPORT_SIMVISATRACE_H

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace sfp {

class CSimVisaTrace {
public:
    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.filePath(QStringLiteral("simvisa.log")); }

    // Starts the trace for the next bench the library reads in this process
    // (or in the programs it starts).
    void Start() const { setenv("SIMVISA_LOG", Path().toLocal8Bit().constData(), 1); }
    static void Stop() { unsetenv("SIMVISA_LOG"); }

    // The trace so far, one call per line.
    QStringList Lines() const {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Lines of one VISA function.
    QStringList Of(const QString &function) const {
        QStringList lines;
        for (const QString &line : Lines())
            if (line.section(QLatin1Char(' '), 1, 1) == function)
                lines << line;
        return lines;
    }

    // Number of lines that hold every one of parts.
    int Count(const QStringList &parts) const {
        int count = 0;
        for (const QString &line : Lines()) {
            bool all = true;
            for (const QString &part : parts)
                all = all && line.contains(part);
            count += all ? 1 : 0;
        }
        return count;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace sfp

#endif
