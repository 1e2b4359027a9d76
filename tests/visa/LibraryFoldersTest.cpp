// Where a bare library name is looked for: absolute folders only, in the loader's order.
#include "visa/LibraryFolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::UnorderedElementsAre;

// This path does not exist, so the configuration adds no folders and the result does not depend on
// the machine's own loader setup.
constexpr const char *kNoConfiguration = "/nonexistent/ld.so.conf";

// Shared by the cases below. It uses EXPECT rather than ASSERT, so one run reports each bad
// folder, printed in quotes so that an empty one can be seen.
void ExpectAbsoluteAndDistinct(const std::vector<std::string> &folders) {
    for (const std::string &folder : folders)
        EXPECT_TRUE(!folder.empty() && folder.front() == '/') << '"' << folder << '"';
    // A set drops repeats, so the sizes differ when a folder is listed twice: "/a", "/b", "/a"
    // gives 2 against 3.
    EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size());
}

class ConfigurationFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // pattern holds the real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sfpconfXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::create_directory(m_folder / "conf.d");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Writes one file under the test folder and returns its full path. The temporary stream is
    // closed at the end of its statement, so the text is on disk before the path is used. Names
    // under conf.d/ work because SetUp has made that folder.
    std::string Write(const std::string &name, const std::string &text) {
        std::ofstream(m_folder / name) << text;
        return (m_folder / name).string();
    }

    std::filesystem::path m_folder;
};

// One value of the library path with the folders it must yield. The program's own folder is left
// out of first because the test puts it in front itself.
struct PathCase {
    const char *libraryPath;
    std::vector<std::string> first; // the folders searched first, after the program's
};

class LibraryPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(LibraryPathTest, KeepsOnlyAbsoluteEntriesAfterTheProgramsFolder) {
    const std::vector<std::string> folders =
        visa::LibraryFolders("/opt/sfp/bin", GetParam().libraryPath, kNoConfiguration);
    ExpectAbsoluteAndDistinct(folders);
    std::vector<std::string> expected = {"/opt/sfp/bin"};
    expected.insert(expected.end(), GetParam().first.begin(), GetParam().first.end());
    // This has to be an ASSERT: the iterator arithmetic below would run past the end of a shorter
    // list.
    ASSERT_GE(folders.size(), expected.size());
    // Compares the front of the list in order. For "/opt/a::/opt/b" it must be /opt/sfp/bin,
    // /opt/a, /opt/b.
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + expected.size()),
              expected);
    // Then only the system's folders.
    for (auto folder = folders.begin() + expected.size(); folder != folders.end(); ++folder)
        EXPECT_NE(std::find(visa::DefaultFolders().begin(), visa::DefaultFolders().end(), *folder),
                  visa::DefaultFolders().end())
            << *folder;
}

// Empty and relative entries yield nothing, a semicolon separates like a colon, and trailing
// slashes are removed. In the last case the program's folder is not repeated and /opt/a is kept
// once.
INSTANTIATE_TEST_SUITE_P(Entries, LibraryPathTest,
                         testing::Values(PathCase{nullptr, {}}, PathCase{"", {}}, PathCase{":", {}},
                                         PathCase{":/opt/visa/lib", {"/opt/visa/lib"}},
                                         PathCase{"/opt/visa/lib:", {"/opt/visa/lib"}},
                                         PathCase{"/opt/a::/opt/b", {"/opt/a", "/opt/b"}},
                                         PathCase{".:./lib:lib:../lib", {}},
                                         PathCase{"/opt/a/;/opt/b//", {"/opt/a", "/opt/b"}},
                                         PathCase{"/opt/sfp/bin:/opt/a:/opt/a", {"/opt/a"}}));

TEST_F(ConfigurationFolder, ReadsFoldersCommentsAndIncludes) {
    Write("conf.d/one.conf", "/opt/one # where one lives\n\n");
    Write("conf.d/two.conf", "/opt/two:/opt/three,/opt/four\n");
    Write("conf.d/ignored.txt", "/opt/not-a-conf-file\n");
    const std::string main = Write("ld.so.conf", "# the main file\n"
                                                 "/usr/local/lib\n"
                                                 "include conf.d/*.conf\n"
                                                 "relative/folder\n"
                                                 "  /a/b   /c/d  \n");
    // ElementsAre also checks the order: included folders stand where the include line is, and
    // one.conf comes before two.conf. The .txt file does not match the pattern, and the relative
    // folder is dropped.
    EXPECT_THAT(visa::ConfiguredFolders(main),
                ElementsAre("/usr/local/lib", "/opt/one", "/opt/two", "/opt/three", "/opt/four",
                            "/a/b", "/c/d"));
}

TEST_F(ConfigurationFolder, IncludesThatLoopEnd) {
    const std::string main = Write("ld.so.conf", "/opt/main\ninclude conf.d/*.conf\n");
    // The included file names the main file again, so a reader that followed each include blindly
    // would never return.
    Write("conf.d/back.conf", "include " + main + "\n/opt/back\n");
    EXPECT_THAT(visa::ConfiguredFolders(main), UnorderedElementsAre("/opt/main", "/opt/back"));
}

TEST_F(ConfigurationFolder, ConfiguredFoldersComeBeforeTheDefaults) {
    const std::string main = Write("ld.so.conf", "/opt/configured\n");
    // The library path ":" holds only empty entries, so index 1 is the first folder after the
    // program's own and must come from the configuration.
    const std::vector<std::string> folders = visa::LibraryFolders("/opt/sfp/bin", ":", main);
    ExpectAbsoluteAndDistinct(folders);
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[1], "/opt/configured");
    EXPECT_THAT(folders, IsSupersetOf(visa::DefaultFolders()));
}

TEST(SystemLibraryFolders, AreAbsoluteAndHoldTheMachinesOwn) {
    // An empty program folder must not turn up as an empty entry. The configuration argument is
    // left at its default here, so the check allows folders beyond the default ones.
    const std::vector<std::string> folders = visa::LibraryFolders("", nullptr);
    ExpectAbsoluteAndDistinct(folders);
    EXPECT_THAT(folders, IsSupersetOf(visa::DefaultFolders()));
#if defined(__x86_64__)
    EXPECT_THAT(visa::DefaultFolders(), IsSupersetOf({"/usr/lib/x86_64-linux-gnu", "/usr/lib"}));
#endif
}

} // namespace
