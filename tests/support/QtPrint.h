// Lets GoogleTest print Qt texts as their text in failure messages.
#ifndef SFP_TESTS_SUPPORT_QTPRINT_H
#define SFP_TESTS_SUPPORT_QTPRINT_H

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os) {
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *os << (i == 0 ? "" : ", ") << '"' << texts[i].toStdString() << '"';
    *os << '}';
}

#endif
