// The I/O trace of SIMVISA_LOG: one line per VISA call,
//   <time> <function> <object> <resource> <detail> <status>
//   14:03:07.412345 viWrite 3 GPIB-VXI0::72::INSTR "ROUT:CLOS (@10005)\n" 0x00000000
// Callers check IsOn() before they build any text for it.
#ifndef SFP_SIMVISA_TRACE_H
#define SFP_SIMVISA_TRACE_H

#include "visa/visa.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace simvisa {

class CTrace {
public:
    CTrace() = default;
    ~CTrace() { Close(); }
    CTrace(const CTrace &) = delete;
    CTrace &operator=(const CTrace &) = delete;

    // Appends to the file; on failure says so on standard error and stays off.
    bool Open(const std::string &path);
    void Close();
    bool IsOn() const { return m_file != nullptr; }
    const std::string &Path() const { return m_path; }

    void Write(std::string_view function, ViObject object, std::string_view resource,
               std::string_view detail, ViStatus status);

    // The bytes in double quotes, escaped: \n \r \t \\ \" and \xHH.
    static std::string Bytes(const void *data, std::size_t count);

private:
    std::FILE *m_file = nullptr;
    std::string m_path;
    std::string m_line; // reused
};

} // namespace simvisa

#endif
