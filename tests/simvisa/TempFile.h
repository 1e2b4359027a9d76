// A file in the temporary folder for one test, removed again afterwards.
#ifndef SFP_TESTS_SIMVISA_TEMPFILE_H
#define SFP_TESTS_SIMVISA_TEMPFILE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

// Creates a uniquely named file under /tmp, fills it with the given bytes and deletes it along
// with the object; Read opens the file afresh, so it sees what other code has written there since.
class CTempFile {
public:
    explicit CTempFile(std::string_view content = {}, std::string_view suffix = ".json") {
        std::string pattern = "/tmp/simvisa-test-XXXXXX" + std::string(suffix);
        // The suffix length, 5 for ".json", tells mkstemps where the XXXXXX ends; it overwrites
        // those six characters in pattern, which then holds the real name.
        const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
        if (fd >= 0)
            close(fd);
        m_path = pattern;
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~CTempFile() { std::remove(m_path.c_str()); }
    CTempFile(const CTempFile &) = delete;
    CTempFile &operator=(const CTempFile &) = delete;

    const std::string &Path() const { return m_path; }

    std::string Read() const {
        std::ifstream file(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_path;
};

#endif
