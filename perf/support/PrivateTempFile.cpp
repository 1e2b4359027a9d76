/*
 * Creates a uniquely named file, keeps only its path, and reopens it by that path whenever it is
 * emptied or read.
 */
#include "perf/support/PrivateTempFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace sfp::perf {

CPrivateTempFile::CPrivateTempFile(const std::string &prefix) {
    const char *folder = std::getenv("TMPDIR");
    std::string name =
        std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/" + prefix + "XXXXXX";
    // mkstemp overwrites the six X's in name itself, so name is the real path only after this call
    // succeeds.
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        close(fd);
        m_path = name;
    }
}

CPrivateTempFile::~CPrivateTempFile() {
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

void CPrivateTempFile::Empty() const {
    // Opening with trunc does the emptying; the temporary stream closes at once.
    std::ofstream(m_path, std::ios::trunc);
}

std::string CPrivateTempFile::Contents() const {
    std::ifstream file(m_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace sfp::perf
