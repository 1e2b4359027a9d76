/*
 * Wraps a dlopen handle that one object owns at a time. Load and LoadFile first drop the current
 * library, then check the name and hand it to TryOpen, which sets either the handle and path or
 * the error text. Resolve looks symbols up in the open handle, so addresses obtained from it must
 * not be used after Unload, a new load or destruction.
 */
#include "visa/SharedLibrary.h"

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <utility>

CSharedLibrary::~CSharedLibrary() {
    Unload();
}

// The source's handle becomes null, so its destructor does not close the library now owned here.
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
    // readlink adds no terminating zero; the length it returns delimits the path.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

bool CSharedLibrary::TryOpen(const std::string &path) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving libraries loaded afterwards.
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
    // A set override is final: if it fails, fileName is not tried. An empty value counts as unset.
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
    const std::string folder = ProgramFolder();
    // A file that exists here but cannot be loaded does not end the search; the loader's attempt
    // below then replaces its error text.
    if (!folder.empty() && access((folder + '/' + fileName).c_str(), F_OK) == 0 &&
        TryOpen(folder + '/' + fileName))
        return true;
    return TryOpen(fileName);
}

bool CSharedLibrary::LoadFile(const std::string &path) {
    Unload();
    if (path.empty() || path.front() != '/') {
        m_error = "not an absolute path: " + path;
        return false;
    }
    return TryOpen(path);
}

// Leaves m_error as it is, so an earlier failure stays readable.
void CSharedLibrary::Unload() {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void *CSharedLibrary::Resolve(const char *symbol) const {
    // dlsym takes a null handle as the default search scope on Linux, and would find symbols of
    // the program itself.
    if (m_handle == nullptr || symbol == nullptr)
        return nullptr;
    return dlsym(m_handle, symbol);
}
