/*
 * Loads the driver library in one of two ways: directly, when an override or a path decides the
 * file, or by searching an ordered list of folders.
 */
#include "instr/LoadDriverLibrary.h"

#include "sfp/Installation.h"
#include "visa/LibraryFolders.h"
#include "visa/SharedLibrary.h"

#include <cstdlib>

namespace {

bool IsSet(const char *variable) {
    // A null name and a variable set to an empty string both count as not set.
    const char *value = variable != nullptr ? std::getenv(variable) : nullptr;
    return value != nullptr && *value != '\0';
}

} // namespace

namespace sfp {

bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable, const std::string &programFolder) {
    // A name with a slash is already a path, so the folder list does not apply to it.
    if (IsSet(overrideVariable) || fileName.find('/') != std::string::npos)
        return library.Load(fileName, overrideVariable);
    // The installed driver folder comes right after the program's own folder.
    std::vector<std::string> folders =
        visa::LibraryFolders(programFolder, std::getenv("LD_LIBRARY_PATH"));
    // begin() + 1 is valid only while the list holds at least one folder.
    folders.insert(folders.begin() + 1, programFolder + '/' + sfp::installation::kDriverFolder);
    return library.LoadFromFolders(fileName, folders);
}

bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable) {
    return LoadDriverLibrary(library, fileName, overrideVariable, CSharedLibrary::ProgramFolder());
}

} // namespace sfp
