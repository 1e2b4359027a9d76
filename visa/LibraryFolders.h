// The folders a shared library given by its bare name is looked for in, all of them
// absolute: the current folder is never one, whatever the environment says.
#ifndef SFP_VISA_LIBRARYFOLDERS_H
#define SFP_VISA_LIBRARYFOLDERS_H

#include <string>
#include <string_view>
#include <vector>

namespace visa {

// The folders, in the order they are searched, each once: the program's own folder, the
// absolute entries of libraryPath (LD_LIBRARY_PATH; empty and relative entries, which the
// system loader takes as the current folder or relative to it, are skipped), the folders
// the system's loader configuration names (configFile and the files it includes), then
// the system's default library folders.
std::vector<std::string> LibraryFolders(const std::string &programFolder, const char *libraryPath,
                                        const std::string &configFile = "/etc/ld.so.conf");

// The absolute folders named by a loader configuration file in the form of
// /etc/ld.so.conf: one folder per line, "include <pattern>" lines, "#" comments.
std::vector<std::string> ConfiguredFolders(const std::string &configFile);

// The system's default library folders for this machine's architecture.
std::vector<std::string> DefaultFolders();

} // namespace visa

#endif
