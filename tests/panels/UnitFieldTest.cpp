// The time-out field's texts: engineering prefixes out, prefix letters in.
#include "panels/UnitField.h"

#include "res/DialogBuilder.h"
#include "tests/support/QtPrint.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace sfp {

namespace {

// Links the two sides of the fixture: the edit gets its object name from this id, and the field is
// given the same id to find it by.
constexpr int kEditId = 1096;

// A dialog with one edit control, as the configuration panel holds it.
class UnitFieldTest : public ::testing::Test {
protected:
    // The edit receives its object name in the body, when the field already exists. The tests
    // therefore depend on the control being looked up at a later call, not while the field is
    // constructed.
    UnitFieldTest() : edit(new QLineEdit(&dialog)), field(&dialog, kEditId, QStringLiteral("S")) {
        edit->setObjectName(dialog_builder::ControlName(kEditId));
        field.SetShowUnit(true);
    }

    // Goes through the real edit control, so the result is the text a user would see.
    QString Shown(double v) {
        field.ShowValue(v);
        return edit->text();
    }
    // Overwrites whatever the edit held, so Read(Shown(v)) makes a full round trip through the
    // control.
    double Read(const QString &text) {
        edit->setText(text);
        return field.ReadValue();
    }

    // Declared first because the edit and the field are both constructed with its address. The
    // edit is a child of the dialog, which deletes it; the fixture must not.
    QWidget dialog;
    QLineEdit *edit;
    CUnitField field;
};

struct ShowCase {
    double value;
    const char *text;
};

// GoogleTest finds PrintTo by argument-dependent lookup and prints the parameter with it in
// failure messages.
void PrintTo(const ShowCase &c, std::ostream *os) {
    *os << c.value << " -> \"" << c.text << '"';
}

class ShowValueTest : public UnitFieldTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowValueTest, ShowsTheValueWithItsEngineeringPrefix) {
    EXPECT_EQ(Shown(GetParam().value), QString::fromLatin1(GetParam().text));
}

// The number is scaled in steps of 1000 until it lies from 1 up to 1000: 0.5 becomes 500 with m,
// 1234 becomes 1.234 with k, and 999 stays unscaled.
INSTANTIATE_TEST_SUITE_P(Examples, ShowValueTest,
                         ::testing::Values(ShowCase{1, "1 S"}, ShowCase{15, "15 S"},
                                           ShowCase{2.5, "2.5 S"}, ShowCase{0.5, "500 mS"},
                                           ShowCase{1234, "1.234 kS"}, ShowCase{2000, "2 kS"},
                                           ShowCase{2.9, "2.9 S"}, ShowCase{999, "999 S"}));

// One value for each prefix from p to T. The last shows that T is also used above its first step:
// 2.5e13 / 1e12 = 25.
INSTANTIATE_TEST_SUITE_P(EveryPrefix, ShowValueTest,
                         ::testing::Values(ShowCase{2e-12, "2 pS"}, ShowCase{3e-9, "3 nS"},
                                           ShowCase{4e-6, "4 uS"}, ShowCase{5e-3, "5 mS"},
                                           ShowCase{6e3, "6 kS"}, ShowCase{7e6, "7 MS"},
                                           ShowCase{8e9, "8 GS"}, ShowCase{9e12, "9 TS"},
                                           ShowCase{2.5e13, "25 TS"}));

// The sign plays no part in the choice of prefix. Rounding to six significant digits follows the
// scaling: 123456.7 becomes 123.4567 and then 123.457, while 1.0000001 loses its tail.
INSTANTIATE_TEST_SUITE_P(SignAndSixDigits, ShowValueTest,
                         ::testing::Values(ShowCase{-0.5, "-500 mS"}, ShowCase{-1234, "-1.234 kS"},
                                           ShowCase{123456.7, "123.457 kS"},
                                           ShowCase{1.0000001, "1 S"}));

// Below 1e-12 the text is "0.00" and the unit, without a space or a prefix.
INSTANTIATE_TEST_SUITE_P(ZeroThreshold, ShowValueTest,
                         ::testing::Values(ShowCase{0, "0.00S"}, ShowCase{-0.0, "0.00S"},
                                           ShowCase{9.99e-13, "0.00S"}, ShowCase{-5e-13, "0.00S"},
                                           ShowCase{1e-300, "0.00S"}, ShowCase{1.5e-12, "1.5 pS"}));

// An exponent beyond +-12 has no prefix: the value unscaled, then the unit alone.
INSTANTIATE_TEST_SUITE_P(BeyondThePrefixes, ShowValueTest,
                         ::testing::Values(ShowCase{1e15, "1e+15S"}, ShowCase{-1e15, "-1e+15S"},
                                           ShowCase{1.234e18, "1.234e+18S"},
                                           ShowCase{1e300, "1e+300S"}));

// An infinite value must not scale for ever; it shows as itself.
INSTANTIATE_TEST_SUITE_P(
    NotFinite, ShowValueTest,
    ::testing::Values(ShowCase{std::numeric_limits<double>::infinity(), "inf S"},
                      ShowCase{-std::numeric_limits<double>::infinity(), "-inf S"}));

// Hiding the unit hides the prefix too, so 0.5 appears as a bare 500. Such a text no longer tells
// its scale, and reading it back would give 500.
TEST_F(UnitFieldTest, WithoutTheUnitOnlyTheNumberIsShown) {
    field.SetShowUnit(false);
    EXPECT_EQ(Shown(0.5), QStringLiteral("500"));
    EXPECT_EQ(Shown(1234), QStringLiteral("1.234"));
    // the zero text keeps its unit either way
    EXPECT_EQ(Shown(0), QStringLiteral("0.00S"));
}

// ShowValuePlain skips the scaling, so 2000 stays 2000 where ShowValue gives "2 kS". SetShowUnit
// applies to both.
TEST_F(UnitFieldTest, ShowValuePlainHasNoPrefix) {
    field.ShowValuePlain(1.0);
    EXPECT_EQ(edit->text(), QStringLiteral("1 S"));
    field.ShowValuePlain(2000);
    EXPECT_EQ(edit->text(), QStringLiteral("2000 S"));
    field.ShowValuePlain(0.5);
    EXPECT_EQ(edit->text(), QStringLiteral("0.5 S"));
    field.SetShowUnit(false);
    field.ShowValuePlain(2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("2.5"));
}

TEST_F(UnitFieldTest, ShowingReplacesTheWholeText) {
    edit->setText(QStringLiteral("some typed text"));
    field.ShowValue(3);
    EXPECT_EQ(edit->text(), QStringLiteral("3 S"));
}

struct ReadCase {
    const char *text;
    double value;
};

void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" -> " << c.value;
}

class ReadValueTest : public UnitFieldTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValueTest, ReadsTheNumberAndItsPrefix) {
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, because a product such as 3 * 1e-9
    // need not equal the literal 3e-9 bit for bit.
    EXPECT_DOUBLE_EQ(Read(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Examples, ReadValueTest,
                         ::testing::Values(ReadCase{"5", 5}, ReadCase{"5 S", 5},
                                           ReadCase{"500 m", 0.5}, ReadCase{"2 kS", 2000},
                                           ReadCase{"", 0}));

// Case separates the two prefixes that share a letter: "3m" is 0.003 and "3M" is 3000000. A unit
// after the prefix changes nothing.
INSTANTIATE_TEST_SUITE_P(EveryPrefix, ReadValueTest,
                         ::testing::Values(ReadCase{"3k", 3e3}, ReadCase{"3M", 3e6},
                                           ReadCase{"3G", 3e9}, ReadCase{"3T", 3e12},
                                           ReadCase{"3m", 3e-3}, ReadCase{"3u", 3e-6},
                                           ReadCase{"3n", 3e-9}, ReadCase{"3p", 3e-12},
                                           ReadCase{"1.5 kS", 1500}, ReadCase{"500 mS", 0.5},
                                           ReadCase{"2 pS", 2e-12}));

// Prefix letters are case-sensitive; any other letter, the unit included,
// leaves the number as it is.
INSTANTIATE_TEST_SUITE_P(OtherLetters, ReadValueTest,
                         ::testing::Values(ReadCase{"4S", 4}, ReadCase{"4 s", 4},
                                           ReadCase{"4 K", 4}, ReadCase{"4 x", 4},
                                           ReadCase{"4 Sk", 4}, ReadCase{"4 S k", 4},
                                           ReadCase{"4 ", 4}, ReadCase{"4   ", 4},
                                           ReadCase{"4\tk", 4000}));

// The standard conversion: leading blanks, a sign, exponents, hexadecimal.
INSTANTIATE_TEST_SUITE_P(Numbers, ReadValueTest,
                         ::testing::Values(ReadCase{"  7", 7}, ReadCase{"-2 k", -2000},
                                           ReadCase{"+2.5", 2.5}, ReadCase{"1e3 m", 1},
                                           ReadCase{"2.9 S", 2.9}, ReadCase{"0x10", 16},
                                           ReadCase{".5", 0.5}));

// Without a number at the front the result is 0, even if one follows later, as in "k5". In ". 5"
// the blank separates the point from its digit, so nothing can be converted.
INSTANTIATE_TEST_SUITE_P(NotANumber, ReadValueTest,
                         ::testing::Values(ReadCase{"abc", 0}, ReadCase{"S", 0}, ReadCase{"k5", 0},
                                           ReadCase{"   ", 0}, ReadCase{"-", 0},
                                           ReadCase{". 5", 0}));

// The values have at most six significant digits, so showing them loses nothing. 123456.7 would
// not fit here: it shows as 123.457 k and reads back as 123457.
TEST_F(UnitFieldTest, ShownTextsReadBackAsTheirValue) {
    for (const double v : {1.0, 15.0, 2.5, 0.5, 1234.0, 2000.0, 3e-9, 7e6}) {
        SCOPED_TRACE(v);
        EXPECT_DOUBLE_EQ(Read(Shown(v)), v);
    }
}

// Called on the class, without a field or a control. "500 mS" gives 500 here, where ReadValue
// gives 0.5.
TEST_F(UnitFieldTest, LeadingNumberInterpretsNoPrefix) {
    EXPECT_DOUBLE_EQ(CUnitField::LeadingNumber(QStringLiteral("7 kS")), 7);
    EXPECT_DOUBLE_EQ(CUnitField::LeadingNumber(QStringLiteral("500 mS")), 500);
    EXPECT_DOUBLE_EQ(CUnitField::LeadingNumber(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(CUnitField::LeadingNumber(QString()), 0);
}

TEST_F(UnitFieldTest, ANumberThatIsNotANumberReadsAsNaN) {
    // NaN compares unequal even to itself, so the result needs isnan rather than an equality
    // check.
    EXPECT_TRUE(std::isnan(Read(QStringLiteral("nan"))));
}

// Selects a locale with a decimal comma for numbers; where none is installed,
// one is compiled into dir when the system can (localedef).
bool SelectDecimalCommaLocale(const QTemporaryDir &dir) {
    // setlocale returns null for a locale that is not installed and leaves the current one in
    // place. On success the locale is already switched, so the caller has to restore it.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
            return true;
    if (!dir.isValid())
        return false;
    // The compiled locale is named like the locale itself, because the C library looks for that
    // name inside the LOCPATH directory.
    const QString compiled = dir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), compiled});
    // waitForFinished also returns false when the program could not be started, which covers
    // systems without localedef.
    if (!localedef.waitForFinished() || localedef.exitCode() != 0)
        return false;
    // Must be set before the setlocale call below, which searches this directory. It stays in the
    // environment until the caller removes it.
    setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

// A decimal comma locale (which Qt takes over from the environment) must not
// change what the field writes or reads.
TEST_F(UnitFieldTest, TextsDoNotDependOnTheLocale) {
    // A null locale asks for the current name without changing it. The name is copied into a
    // std::string because later setlocale calls may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const QTemporaryDir dir;
    if (!SelectDecimalCommaLocale(dir))
        GTEST_SKIP() << "no locale with a decimal comma is available";
    // Both results are collected first and compared after the locale is restored, so that later
    // tests start from the previous one. A result that followed the locale would be "2,5 S" when
    // shown, and 2 when reading "2.9 S", since conversion would stop at the point.
    const QString shown = Shown(2.5);
    const double read = Read(QStringLiteral("2.9 S"));
    std::setlocale(LC_NUMERIC, previous.c_str());
    unsetenv("LOCPATH");
    EXPECT_EQ(shown, QStringLiteral("2.5 S"));
    EXPECT_DOUBLE_EQ(read, 2.9);
}

// With no edit to find, ShowValue must return without touching anything and ReadValue gives 0, the
// same as for an empty text.
TEST(UnitFieldWithoutEdit, DoesNothingWhenTheDialogHasNoSuchControl) {
    QWidget dialog;
    CUnitField field(&dialog, kEditId, QStringLiteral("S"));
    field.ShowValue(1);
    EXPECT_DOUBLE_EQ(field.ReadValue(), 0);
}

} // namespace

} // namespace sfp
