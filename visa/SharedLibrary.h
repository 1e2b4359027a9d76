// A shared library loaded by file name at run time, with look-up of its
// functions by name. Never loads from the current working folder: a bare name
// is looked for in absolute folders only and loaded by its full path.
#ifndef SFP_VISA_SHAREDLIBRARY_H
#define SFP_VISA_SHAREDLIBRARY_H

#include <string>
#include <vector>

class CSharedLibrary {
public:
    CSharedLibrary() = default;
    ~CSharedLibrary();
    CSharedLibrary(const CSharedLibrary &) = delete;
    CSharedLibrary &operator=(const CSharedLibrary &) = delete;
    CSharedLibrary(CSharedLibrary &&other) noexcept;
    CSharedLibrary &operator=(CSharedLibrary &&other) noexcept;

    // Loads the library named by the environment variable overrideVariable
    // (an absolute path) when it is set, else fileName from the first folder
    // of visa::LibraryFolders (the program's own folder first) that holds a
    // loadable file of that name. A relative path is refused rather than
    // resolved against the current folder. Returns IsLoaded().
    bool Load(const std::string &fileName, const char *overrideVariable = nullptr);
    // Loads fileName from the first of folders (absolute ones) that holds a
    // loadable file of that name.
    bool LoadFromFolders(const std::string &fileName, const std::vector<std::string> &folders);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The address of the named symbol, or null when the library has none.
    void *Resolve(const char *symbol) const;

    template <typename Fn> bool Resolve(const char *symbol, Fn &fn) const {
        fn = reinterpret_cast<Fn>(Resolve(symbol));
        return fn != nullptr;
    }

    // Why the last Load failed, naming the file or the folders tried (empty
    // after a success).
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
