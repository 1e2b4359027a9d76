// Where the program finds the switchbox's driver library.
#ifndef SFP_INSTR_LOADDRIVERLIBRARY_H
#define SFP_INSTR_LOADDRIVERLIBRARY_H

#include <string>

class CSharedLibrary;

namespace sfp {

// Loads the driver library fileName into library: the file the environment variable
// overrideVariable names when it is set; else fileName beside the program (the build
// tree), else in the installed driver folder beside the program's folder, else in the
// absolute library folders a bare name is looked for in (never the current folder).
// programFolder must be absolute; a file that does not load counts as absent. Returns
// library.IsLoaded().
bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable, const std::string &programFolder);
// The same from the running program's folder.
bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable);

} // namespace sfp

#endif
