#include "instr/LoadDriverLibrary.h"

#include "sfp/Installation.h"
#include "visa/SharedLibrary.h"

#include <array>
#include <cstdlib>
#include <sys/stat.h>

namespace {

bool IsSet(const char *variable) {
    const char *value = variable != nullptr ? std::getenv(variable) : nullptr;
    return value != nullptr && *value != '\0';
}

bool IsFile(const std::string &path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable, const std::string &programFolder) {
    if (!IsSet(overrideVariable) && !programFolder.empty() && programFolder.front() == '/' &&
        fileName.find('/') == std::string::npos) {
        const std::array<std::string, 2> folders = {
            programFolder, programFolder + '/' + sfp::installation::kDriverFolder};
        for (const std::string &folder : folders) {
            const std::string path = folder + '/' + fileName;
            if (IsFile(path) && library.LoadFile(path))
                return true;
        }
    }
    return library.Load(fileName, overrideVariable);
}

bool LoadDriverLibrary(CSharedLibrary &library, const std::string &fileName,
                       const char *overrideVariable) {
    return LoadDriverLibrary(library, fileName, overrideVariable, CSharedLibrary::ProgramFolder());
}
