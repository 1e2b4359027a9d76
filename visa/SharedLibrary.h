// A shared library loaded by file name at run time, with look-up of its
// functions by name. Never looks in the current working folder.
#ifndef SFP_VISA_SHAREDLIBRARY_H
#define SFP_VISA_SHAREDLIBRARY_H

#include <string>

class CSharedLibrary {
public:
    CSharedLibrary() = default;
    ~CSharedLibrary();
    CSharedLibrary(const CSharedLibrary &) = delete;
    CSharedLibrary &operator=(const CSharedLibrary &) = delete;
    CSharedLibrary(CSharedLibrary &&other) noexcept;
    CSharedLibrary &operator=(CSharedLibrary &&other) noexcept;

    // Loads the library named by the environment variable overrideVariable
    // (an absolute path) when it is set, else fileName: first from the
    // program's own folder, then through the system loader. A relative path
    // is refused rather than resolved against the current folder. A file that
    // is not a loadable library counts as not found. Returns IsLoaded().
    bool Load(const std::string &fileName, const char *overrideVariable = nullptr);
    // Loads the library at path, which must be absolute. Returns IsLoaded().
    bool LoadFile(const std::string &path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The address of the named symbol, or null when the library has none.
    void *Resolve(const char *symbol) const;

    template <typename Fn> bool Resolve(const char *symbol, Fn &fn) const {
        fn = reinterpret_cast<Fn>(Resolve(symbol));
        return fn != nullptr;
    }

    // Why the last Load failed (empty after a success).
    const std::string &ErrorText() const { return m_error; }
    // The file that was loaded.
    const std::string &Path() const { return m_path; }

    // Folder of the running program, without a trailing slash.
    static std::string ProgramFolder();

private:
    bool TryOpen(const std::string &path);

    void *m_handle = nullptr;
    std::string m_path;
    std::string m_error;
};

#endif
