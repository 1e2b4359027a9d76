/*
 * Builds the ordered list of absolute folders in which to look for a shared library.
 * LibraryFolders gathers candidates from the program's folder, a search path string, the loader
 * configuration and the built-in defaults, and passes each through AddFolder, which drops relative
 * entries and repeats. The configuration is read recursively, with included files adding to the
 * same list at the point of their include line. Since a repeat keeps its first position, the order
 * of the sources decides the precedence.
 */
#include "visa/LibraryFolders.h"

#include <algorithm>
#include <fstream>
#include <glob.h>

namespace visa {

namespace {

// Include lines may name each other; a deeper chain is a loop.
constexpr int kMaxIncludeDepth = 8;
constexpr std::string_view kInclude = "include";
// No '\n', since getline removes it; '\r' is here so that files with CRLF line ends do not leave
// it on a folder name.
constexpr std::string_view kBlanks = " \t\r";

#if defined(__x86_64__)
constexpr const char *kMultiarch = "x86_64-linux-gnu";
#elif defined(__aarch64__)
constexpr const char *kMultiarch = "aarch64-linux-gnu";
#elif defined(__i386__)
constexpr const char *kMultiarch = "i386-linux-gnu";
#elif defined(__arm__)
constexpr const char *kMultiarch = "arm-linux-gnueabihf";
#else
// Null makes DefaultFolders leave out the architecture's own folders.
constexpr const char *kMultiarch = nullptr;
#endif

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// All-blank text must return early: substr with npos as its start would throw.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Trailing slashes go first so that "/usr/lib/" and "/usr/lib" count as one folder; the size test
// keeps "/" itself.
void AddFolder(std::vector<std::string> &folders, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (IsAbsolute(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.emplace_back(folder);
}

std::string FolderOf(const std::string &file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : file.substr(0, slash);
}

// The names are copied before globfree releases them. No match, like any other glob failure, gives
// an empty list.
std::vector<std::string> FilesMatching(const std::string &pattern) {
    std::vector<std::string> files;
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        files.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    return files;
}

// Depth-first, so folders of an included file come before those on later lines. A file that cannot
// be opened yields no lines and is passed over silently.
void ReadConfiguration(const std::string &file, int depth, std::vector<std::string> &folders) {
    if (depth > kMaxIncludeDepth)
        return;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::string_view text = line;
        text = Trimmed(text.substr(0, text.find('#')));
        // The keyword needs a blank after it. A lone "include" falls through to the folder loop,
        // where AddFolder drops it as relative.
        if (text.starts_with(kInclude) && text.size() > kInclude.size() &&
            kBlanks.find(text[kInclude.size()]) != std::string_view::npos) {
            std::string pattern(Trimmed(text.substr(kInclude.size())));
            if (!IsAbsolute(pattern))
                pattern = FolderOf(file) + '/' + pattern;
            for (const std::string &included : FilesMatching(pattern))
                ReadConfiguration(included, depth + 1, folders);
            continue;
        }
        // A line may hold several folders, separated as the loader's configuration allows.
        for (std::size_t start = 0; start < text.size();) {
            // min turns npos into the end of the text. Neighbouring separators, as in "/a, /b",
            // give an empty piece that AddFolder ignores.
            const std::size_t end = std::min(text.find_first_of(" \t:,=", start), text.size());
            AddFolder(folders, text.substr(start, end - start));
            start = end + 1;
        }
    }
}

} // namespace

std::vector<std::string> ConfiguredFolders(const std::string &configFile) {
    std::vector<std::string> folders;
    ReadConfiguration(configFile, 0, folders);
    return folders;
}

std::vector<std::string> DefaultFolders() {
    std::vector<std::string> folders;
    if (kMultiarch != nullptr) {
        folders.push_back(std::string("/lib/") + kMultiarch);
        folders.push_back(std::string("/usr/lib/") + kMultiarch);
    }
    if constexpr (sizeof(void *) == 8) {
        folders.emplace_back("/lib64");
        folders.emplace_back("/usr/lib64");
    }
    folders.emplace_back("/lib");
    folders.emplace_back("/usr/lib");
    return folders;
}

std::vector<std::string> LibraryFolders(const std::string &programFolder, const char *libraryPath,
                                        const std::string &configFile) {
    std::vector<std::string> folders;
    AddFolder(folders, programFolder);
    const std::string_view path = libraryPath != nullptr ? libraryPath : "";
    // The loader separates entries by colons and semicolons.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find_first_of(":;", start), path.size());
        AddFolder(folders, path.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string &folder : ConfiguredFolders(configFile))
        AddFolder(folders, folder);
    for (const std::string &folder : DefaultFolders())
        AddFolder(folders, folder);
    return folders;
}

} // namespace visa
