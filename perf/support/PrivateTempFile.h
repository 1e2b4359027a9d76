// A file of this run only: made afresh and empty in $TMPDIR (or /tmp) with a
// unique name, readable by its owner alone, removed when the object goes.
#ifndef SFP_PERF_SUPPORT_PRIVATETEMPFILE_H
#define SFP_PERF_SUPPORT_PRIVATETEMPFILE_H

#include <string>

namespace sfp::perf {

class CPrivateTempFile {
public:
    // prefix: the start of the file's name.
    explicit CPrivateTempFile(const std::string &prefix);
    ~CPrivateTempFile();
    CPrivateTempFile(const CPrivateTempFile &) = delete;
    CPrivateTempFile &operator=(const CPrivateTempFile &) = delete;

    // Empty when no file could be made.
    const std::string &Path() const { return m_path; }
    void Empty() const;
    std::string Contents() const;

private:
    std::string m_path;
};

} // namespace sfp::perf

#endif
