// Loading a library by its bare name never takes it from the current folder, whatever the
// environment says; a found file is loaded by its full path; a failure names what was tried.
#include "visa/SharedLibrary.h"

#include "tests/visa/PlantedFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The planted copy gets this name, and the expected messages below spell it out, so they must
// change together.
constexpr const char *kPlanted = "libsfp_planted.so";
constexpr const char *kOverride = "SFP_TEST_LIBRARY";

// Runs in the current folder given for as long as it lives.
class CInFolder {
public:
    // The old folder is saved before the change. The current folder belongs to the whole process,
    // so objects of this class must be nested. Declared after a CPlantedFolder, one is destroyed
    // first and leaves the folder before it is removed.
    explicit CInFolder(const std::filesystem::path &folder)
        : m_before(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CInFolder() { std::filesystem::current_path(m_before); }
    CInFolder(const CInFolder &) = delete;
    CInFolder &operator=(const CInFolder &) = delete;

private:
    std::filesystem::path m_before;
};

// The system loader reads LD_LIBRARY_PATH once, when a process starts: each value is tried
// in a child process started with it.
class CurrentFolderTest : public testing::TestWithParam<const char *> {};

TEST_P(CurrentFolderTest, PlantedLibraryIsNeverLoaded) {
    // The threadsafe style starts the test program afresh for the child, so the loader there reads
    // the value set below. The fast style only forks and would keep what the loader read when the
    // parent started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (GetParam() != nullptr)
        setenv("LD_LIBRARY_PATH", GetParam(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
    // The child exits with 0 only if the folder was set up, Load failed and no mark was left. The
    // pattern ends in "/" to show that the first folder tried was an absolute one.
    EXPECT_EXIT(
        {
            const CPlantedFolder planted(kPlanted);
            const CInFolder inPlanted(planted.Folder());
            CSharedLibrary library;
            const bool loaded = library.Load(kPlanted);
            std::fprintf(stderr, "loaded %d, marked %d: %s\n", loaded, planted.Marked(),
                         library.ErrorText().c_str());
            std::_Exit(planted.IsReady() && !loaded && !planted.Marked() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "loaded 0, marked 0: libsfp_planted.so not found in /");
    // Cleared in the parent so that later cases do not inherit the value.
    unsetenv("LD_LIBRARY_PATH");
}

// A null pointer means the variable is unset. The system loader takes an empty entry, as in ":" or
// "/opt/visa/lib::/usr/lib", for the current folder, just like ".".
INSTANTIATE_TEST_SUITE_P(LibraryPaths, CurrentFolderTest,
                         testing::Values(nullptr, "", ":", ":/opt/visa/lib", "/opt/visa/lib:",
                                         "/opt/visa/lib::/usr/lib", ".", "./", "lib"));

TEST(SharedLibrary, RelativeOverrideIsRefusedWithTheFileInTheCurrentFolder) {
    const CPlantedFolder planted(kPlanted);
    ASSERT_TRUE(planted.IsReady());
    const CInFolder inPlanted(planted.Folder());
    // Both spellings reach a file that exists and could be loaded, so the refusal must come from
    // the form of the path and not from a missing file.
    for (const char *relative : {kPlanted, "./libsfp_planted.so"}) {
        setenv(kOverride, relative, 1);
        CSharedLibrary library;
        EXPECT_FALSE(library.Load("libvisa.so", kOverride)) << relative;
        EXPECT_EQ(library.ErrorText(),
                  std::string(kOverride) + " must be an absolute path: " + relative);
    }
    unsetenv(kOverride);
    EXPECT_FALSE(planted.Marked());
}

TEST(SharedLibrary, AbsoluteLibraryPathEntryIsSearchedAndLoadedByFullPath) {
    const CPlantedFolder planted(kPlanted);
    ASSERT_TRUE(planted.IsReady());
    // Only the third entry is usable: the first is relative and the second empty. The system
    // loader read its own copy of the variable at start, so success shows that Load reads the
    // present value itself.
    setenv("LD_LIBRARY_PATH", ("relative::" + planted.Folder().string()).c_str(), 1);
    CSharedLibrary library;
    EXPECT_TRUE(library.Load(kPlanted)) << library.ErrorText();
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(library.Path(), (planted.Folder() / kPlanted).string());
    EXPECT_NE(library.Resolve("planted_library_function"), nullptr);
}

TEST(SharedLibrary, AFileThatDoesNotLoadIsPassedOverForTheNextFolder) {
    // This copy gets another name, which leaves kPlanted free in the folder for the broken file
    // written below.
    const CPlantedFolder unloadable("unused.so");
    const CPlantedFolder loadable(kPlanted);
    ASSERT_TRUE(unloadable.IsReady() && loadable.IsReady());
    const std::filesystem::path broken = unloadable.Folder() / kPlanted;
    std::ofstream(broken) << "not a shared library\n";

    CSharedLibrary library;
    EXPECT_TRUE(library.LoadFromFolders(
        kPlanted, {unloadable.Folder().string(), loadable.Folder().string()}));
    EXPECT_EQ(library.Path(), (loadable.Folder() / kPlanted).string());

    // With nothing else to load, the failure names the file and the loader's reason.
    EXPECT_FALSE(library.LoadFromFolders(kPlanted, {unloadable.Folder().string()}));
    // Calling rfind with position 0 tests for a prefix: the text must start with the file's path
    // and ": ". The reason that follows is the loader's own wording and is not compared.
    EXPECT_EQ(library.ErrorText().rfind(broken.string() + ": ", 0), 0u) << library.ErrorText();
    // The same object held a loaded library after the first call, so the failed second call must
    // not leave it reported as loaded.
    EXPECT_FALSE(library.IsLoaded());
}

TEST(SharedLibrary, NotFoundNamesTheFoldersTried) {
    CSharedLibrary library;
    EXPECT_FALSE(library.LoadFromFolders("libnothing.so", {"/nonexistent/a", "/nonexistent/b"}));
    // The folders appear in the order given, joined by a comma and a space.
    EXPECT_EQ(library.ErrorText(), "libnothing.so not found in /nonexistent/a, /nonexistent/b");
}

TEST(SharedLibrary, RelativeFoldersGivenAreSkipped) {
    const CPlantedFolder planted(kPlanted);
    ASSERT_TRUE(planted.IsReady());
    const CInFolder inPlanted(planted.Folder());
    CSharedLibrary library;
    // The planted file lies in the current folder, so "", "." and "./" would each find it if they
    // were searched.
    EXPECT_FALSE(library.LoadFromFolders(kPlanted, {"", ".", "./", "relative"}));
    EXPECT_FALSE(planted.Marked());
}

TEST(SharedLibrary, NameWithAFolderIsNotABareName) {
    CSharedLibrary library;
    // Even an absolute path is refused as a name. For the empty name the message ends right after
    // the colon and space.
    for (const char *name : {"", "./libvisa.so", "lib/libvisa.so", "/usr/lib/libvisa.so"}) {
        EXPECT_FALSE(library.Load(name)) << name;
        EXPECT_EQ(library.ErrorText(), std::string("not a bare library name: ") + name);
    }
}

} // namespace
