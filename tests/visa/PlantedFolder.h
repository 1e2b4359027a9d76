// A temporary folder holding a copy of the planted library (SFP_PLANTED_LIBRARY) under the
// name a loader might look for, and the mark the library's constructor leaves if it is
// ever loaded.
#ifndef SFP_TESTS_VISA_PLANTEDFOLDER_H
#define SFP_TESTS_VISA_PLANTEDFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <string>

class CPlantedFolder {
public:
    explicit CPlantedFolder(const std::string &libraryName) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sfpplantXXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_folder = pattern;
        std::filesystem::copy_file(SFP_PLANTED_LIBRARY, m_folder / libraryName);
        setenv("SFP_PLANTED_MARK", Mark().c_str(), 1);
    }
    ~CPlantedFolder() {
        unsetenv("SFP_PLANTED_MARK");
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    CPlantedFolder(const CPlantedFolder &) = delete;
    CPlantedFolder &operator=(const CPlantedFolder &) = delete;

    bool IsReady() const { return !m_folder.empty(); }
    const std::filesystem::path &Folder() const { return m_folder; }
    // Whether the planted library has been loaded.
    bool Marked() const { return std::filesystem::exists(Mark()); }

private:
    std::filesystem::path Mark() const { return m_folder / "loaded.mark"; }

    std::filesystem::path m_folder;
};

#endif
