/*
 * Turns numbers into text with an engineering prefix for a dialog's edit control and turns such
 * text back into numbers. The show methods build a text and hand it to SetText; ReadValue fetches
 * the edit's text and passes it to ParseValue. No value is kept here, so a number read back has
 * only the six significant digits "%g" wrote: 1234.567 shown with its unit S is "1.23457 kS" and
 * reads as 1234.57. Both directions convert under CCNumericLocale.
 */
#include "panels/UnitField.h"

#include "res/DialogBuilder.h"

#include <QByteArray>
#include <QLineEdit>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <utility>

namespace sfp {

namespace {

// Below this magnitude a value shows as "0.00" and the unit.
constexpr double kZeroThreshold = 1e-12;
constexpr double kPrefixStep = 1000.0;
constexpr double kInversePrefixStep = 0.001;
constexpr int kPrefixExponentStep = 3;
// "%g" gives at most sign, six digits, point and a four-character exponent.
constexpr std::size_t kNumberBufferSize = 32;

// Number texts are read and written the same way whatever locale the
// operator runs: Qt takes over the environment's locale at start-up, and a
// decimal comma would turn "2.9" into 2.
class CCNumericLocale {
public:
    // uselocale changes the calling thread only, so other threads keep their locale. If newlocale
    // fails, nothing is switched and the conversion runs in the current locale.
    CCNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", nullptr)),
          m_previous(m_c != nullptr ? uselocale(m_c) : nullptr) {}
    ~CCNumericLocale() {
        if (m_c == nullptr)
            return;
        // The old locale goes back first, as a locale still in use must not be freed.
        uselocale(m_previous);
        freelocale(m_c);
    }
    CCNumericLocale(const CCNumericLocale &) = delete;
    CCNumericLocale &operator=(const CCNumericLocale &) = delete;

private:
    // Must stay declared before m_previous, whose initialiser reads it.
    locale_t m_c;
    locale_t m_previous;
};

// The format must take exactly one double.
QString FormatNumber(const char *format, double v) {
    const CCNumericLocale numbers;
    std::array<char, kNumberBufferSize> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, v);
    return QString::fromLatin1(buffer.data());
}

// The leading number of text and what follows it; no value when text does not
// start with a number (leading white space skipped).
struct LeadingNumberResult {
    std::optional<double> value;
    QByteArray rest;
};

// "2.5 kS" gives 2.5 and the rest " kS". The end pointer points into bytes, so the rest is copied
// out before bytes goes.
LeadingNumberResult ReadLeadingNumber(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    const char *start = bytes.constData();
    char *end = nullptr;
    double value = 0.0;
    {
        const CCNumericLocale numbers;
        value = std::strtod(start, &end);
    }
    // strtod leaves end at start when it converted nothing, which tells "no number" from a real 0.
    if (end == start)
        return {};
    return {value, QByteArray(end)};
}

// The prefix carries the blank between number and unit, so exponent 0 still yields one.
std::optional<const char *> PrefixOf(int exponent) {
    static constexpr std::array<std::pair<int, const char *>, 9> kPrefixes{{
        {-12, " p"},
        {-9, " n"},
        {-6, " u"},
        {-3, " m"},
        {0, " "},
        {3, " k"},
        {6, " M"},
        {9, " G"},
        {12, " T"},
    }};
    for (const auto &[e, prefix] : kPrefixes)
        if (e == exponent)
            return prefix;
    return std::nullopt;
}

// Case matters: m is 1e-3 and M is 1e6. Any other character, such as the S of "5 S", counts as no
// prefix.
double FactorOf(char prefixLetter) {
    switch (prefixLetter) {
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    case 'T':
        return 1e12;
    case 'm':
        return 1e-3;
    case 'u':
        return 1e-6;
    case 'n':
        return 1e-9;
    case 'p':
        return 1e-12;
    default:
        return 1.0;
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

CUnitField::CUnitField(QWidget *dialog, int controlId, QString unit)
    : m_dialog(dialog), m_controlId(controlId), m_unit(std::move(unit)) {}

QString CUnitField::PlainText(double v) const {
    QString text = FormatNumber(m_format, v);
    if (m_bShowUnit)
        text += QLatin1Char(' ') + m_unit;
    return text;
}

QString CUnitField::PrefixedText(double v) const {
    const double magnitude = std::fabs(v);
    // Zero has to leave here: multiplying it by 1000 would never bring it up to 1 in the loop
    // below.
    if (magnitude < kZeroThreshold)
        return QStringLiteral("0.00") + m_unit;

    double m = magnitude;
    int e = 0;
    if (std::isfinite(m)) { // an infinite value would never come below 1000
        // 0.5 becomes 500 with e = -3; in the loop after it 2500 becomes 2.5 with e = 3.
        while (m < 1.0) {
            m *= kPrefixStep;
            e -= kPrefixExponentStep;
        }
        while (m >= kPrefixStep) {
            m *= kInversePrefixStep;
            e += kPrefixExponentStep;
        }
    }
    QString suffix = m_unit;
    // Beyond the table the scaling is dropped and the unscaled number shown: 5e15 reaches e = 15,
    // has no prefix and prints as 5e+15.
    if (const auto prefix = PrefixOf(e))
        suffix = QString::fromLatin1(*prefix) + m_unit;
    else
        m = magnitude;

    // The scaling worked on the magnitude, so the sign is put back here.
    QString text = FormatNumber(m_format, v < 0.0 ? -m : m);
    if (m_bShowUnit)
        text += suffix;
    return text;
}

// For "2.5 kS" the blank is skipped and k gives 2.5 * 1000 = 2500; only the first character after
// the blanks counts.
double CUnitField::ParseValue(const QString &text) {
    const LeadingNumberResult number = ReadLeadingNumber(text);
    if (!number.value)
        return 0.0;
    const QByteArray &rest = number.rest;
    // Has to come before the step back below, which needs at least one character in rest.
    if (rest.isEmpty())
        return *number.value;
    qsizetype i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    if (i == rest.size()) // blanks only: the last one is looked at
        --i;
    return *number.value * FactorOf(rest[i]);
}

double CUnitField::LeadingNumber(const QString &text) {
    return ReadLeadingNumber(text).value.value_or(0.0);
}

void CUnitField::ShowValuePlain(double v) {
    SetText(PlainText(v));
}

void CUnitField::ShowValue(double v) {
    SetText(PrefixedText(v));
}

// A missing edit reads like an empty one, as 0.
double CUnitField::ReadValue() const {
    const QLineEdit *edit = Edit();
    return ParseValue(edit != nullptr ? edit->text() : QString());
}

// Looked up anew on each call. The result is null once the dialog is destroyed, which clears the
// QPointer, or when the control is not a QLineEdit, so callers must check it.
QLineEdit *CUnitField::Edit() const {
    if (m_dialog == nullptr)
        return nullptr;
    return qobject_cast<QLineEdit *>(dialog_builder::Control(m_dialog, m_controlId));
}

void CUnitField::SetText(const QString &text) const {
    if (QLineEdit *edit = Edit())
        edit->setText(text);
}

} // namespace sfp
