// Where the driver library is looked for: the override, beside the program (the build
// tree), the installed driver folder beside the program's folder, in that order. Two
// stand-in drivers tell the places apart by the file loaded.
#include "instr/LoadDriverLibrary.h"

#include "sfp/Installation.h"
#include "tests/instr/InstrFixture.h"
#include "visa/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace sfp {

namespace {

// LoadDriverLibrary() gets the variable's name as an argument, so the tests use one of their own
// and leave a real override alone.
constexpr const char *kOverride = "SFP_TEST_DRIVER_LIBRARY";
constexpr const char *kFileName = "libkvq7315s_32.so";

// What Place() puts into a folder. With None the folder is still made, only without the file.
enum class Copy { None, Driver, NotALibrary };
enum class Found { Beside, Installed, Override, Nothing };

struct PlaceCase {
    const char *name;
    Copy beside;
    Copy installed;
    bool overridden;
    // The place whose copy must be the one loaded; Nothing means that the load must fail.
    Found found;
};

void PrintTo(const PlaceCase &c, std::ostream *os) {
    *os << c.name;
}

// The names state the rule of each row. In the third, a file that exists but cannot be loaded must
// not end the search, and in the last the same kind of file in the final place must make it fail.
const PlaceCase kPlaceCases[] = {
    {"InstalledFolderWhenNothingIsBesideTheProgram", Copy::None, Copy::Driver, false,
     Found::Installed},
    {"BesideTheProgramComesFirst", Copy::Driver, Copy::Driver, false, Found::Beside},
    {"AFileBesideThatDoesNotLoadCountsAsAbsent", Copy::NotALibrary, Copy::Driver, false,
     Found::Installed},
    {"TheOverrideWinsOverBothPlaces", Copy::Driver, Copy::Driver, true, Found::Override},
    {"NothingLoadableInEitherPlace", Copy::None, Copy::NotALibrary, false, Found::Nothing},
};

class LoadDriverLibraryTest : public ::testing::TestWithParam<PlaceCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so nothing is ever placed
        // under an invalid root.
        ASSERT_TRUE(root.isValid());
        // The environment belongs to the whole process. Clearing the variable before and after
        // each case keeps an override from leaking into the next one.
        unsetenv(kOverride);
    }
    void TearDown() override { unsetenv(kOverride); }

    QString ProgramFolder() const { return root.filePath(QStringLiteral("bin")); }
    QString InstalledFolder() const {
        // cleanPath() works on the text alone, so any ".." is resolved even though the folder does
        // not exist yet.
        return QDir::cleanPath(ProgramFolder() + QLatin1Char('/') +
                               QString::fromLatin1(sfp::installation::kDriverFolder));
    }

    // Puts a copy of source (or a file that is no library) at folder/fileName.
    static QString Place(Copy copy, const QString &folder, const char *source,
                         const std::string &fileName) {
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(fileName);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (copy == Copy::Driver) {
            // QFile::copy() does not overwrite, which is fine here because each case starts with
            // an empty root.
            EXPECT_TRUE(QFile::copy(QString::fromLatin1(source), path)) << source;
        }
        if (copy == Copy::NotALibrary) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a shared library\n");
        }
        // Returned for None too, where no file stands at that path.
        return path;
    }

    // Deleted with its contents when the fixture goes, so each case has its own folders.
    QTemporaryDir root;
};

TEST_P(LoadDriverLibraryTest, LoadsFromThePlaceThatComesFirst) {
    const PlaceCase &c = GetParam();
    // Where nothing is found, a name that neither the test's own folder (which holds the
    // real driver) nor the system loader knows.
    const std::string fileName = c.found == Found::Nothing ? "libsfp-no-such-driver.so" : kFileName;
    const QString beside = Place(c.beside, ProgramFolder(), SFP_FAKE_DRIVER_COMPLETE, fileName);
    const QString installed =
        Place(c.installed, InstalledFolder(), SFP_FAKE_DRIVER_NO_ROUTOPEN, fileName);
    // Always put in place, even when the variable is not set: a case without the override also
    // shows that this copy is not picked up by chance.
    const QString overridePath = Place(Copy::Driver, root.filePath(QStringLiteral("elsewhere")),
                                       SFP_FAKE_DRIVER_COMPLETE, fileName);
    if (c.overridden)
        setenv(kOverride, overridePath.toLocal8Bit().constData(), 1);

    CSharedLibrary library;
    const bool loaded =
        LoadDriverLibrary(library, fileName, kOverride, ProgramFolder().toStdString());

    if (c.found == Found::Nothing) {
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(library.IsLoaded());
        // With nothing found there is no path to compare.
        return;
    }
    ASSERT_TRUE(loaded) << library.ErrorText();
    const QString expected = c.found == Found::Beside      ? beside
                             : c.found == Found::Installed ? installed
                                                           : overridePath;
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would give one file two spellings.
    EXPECT_EQ(QFileInfo(QString::fromStdString(library.Path())).canonicalFilePath(),
              QFileInfo(expected).canonicalFilePath());
}

INSTANTIATE_TEST_SUITE_P(Places, LoadDriverLibraryTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LoadDriverLibrary, ARelativeProgramFolderIsNeverSearched) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("bin"))));
    // A driver that does load, so the failure expected below can only come from the folder being
    // relative.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SFP_FAKE_DRIVER_COMPLETE),
                            root.filePath(QStringLiteral("bin/libsfp-relative-driver.so"))));
    const QString saved = QDir::currentPath();
    // From here "bin" really leads to the folder with the driver.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    CSharedLibrary library;
    const bool loaded = LoadDriverLibrary(library, "libsfp-relative-driver.so", nullptr, "bin");
    // Put back before the check, as the current folder is shared by the whole process and root is
    // about to be deleted.
    QDir::setCurrent(saved);
    EXPECT_FALSE(loaded) << library.Path();
}

} // namespace

} // namespace sfp
