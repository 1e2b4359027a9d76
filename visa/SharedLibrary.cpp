#include "visa/SharedLibrary.h"

#include "visa/LibraryFolders.h"

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <utility>

CSharedLibrary::~CSharedLibrary() {
    Unload();
}

CSharedLibrary::CSharedLibrary(CSharedLibrary &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error)) {}

CSharedLibrary &CSharedLibrary::operator=(CSharedLibrary &&other) noexcept {
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

std::string CSharedLibrary::ProgramFolder() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

bool CSharedLibrary::TryOpen(const std::string &path) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char *reason = dlerror();
        m_error = reason != nullptr ? reason : "cannot be loaded";
        return false;
    }
    m_path = path;
    m_error.clear();
    return true;
}

bool CSharedLibrary::Load(const std::string &fileName, const char *overrideVariable) {
    Unload();
    const char *override = overrideVariable != nullptr ? std::getenv(overrideVariable) : nullptr;
    if (override != nullptr && *override != '\0') {
        const std::string path(override);
        if (path.front() != '/') {
            m_error = std::string(overrideVariable) + " must be an absolute path: " + path;
            return false;
        }
        return TryOpen(path);
    }
    if (fileName.empty() || fileName.find('/') != std::string::npos) {
        m_error = "not a bare library name: " + fileName;
        return false;
    }
    return LoadFromFolders(fileName,
                           visa::LibraryFolders(ProgramFolder(), std::getenv("LD_LIBRARY_PATH")));
}

bool CSharedLibrary::LoadFromFolders(const std::string &fileName,
                                     const std::vector<std::string> &folders) {
    Unload();
    // Like the system loader, a file that does not load (another architecture, say) is
    // passed over; the first such failure is the one reported if nothing loads.
    std::string firstFailure;
    for (const std::string &folder : folders) {
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string path = folder + '/' + fileName;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        if (TryOpen(path))
            return true;
        if (firstFailure.empty())
            firstFailure = m_error;
    }
    if (!firstFailure.empty()) {
        m_error = firstFailure;
        return false;
    }
    m_error = fileName + " not found in";
    for (const std::string &folder : folders)
        m_error += (&folder == &folders.front() ? " " : ", ") + folder;
    return false;
}

void CSharedLibrary::Unload() {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void *CSharedLibrary::Resolve(const char *symbol) const {
    if (m_handle == nullptr || symbol == nullptr)
        return nullptr;
    return dlsym(m_handle, symbol);
}
