// A session of its own on a simulated instrument, beside the program's: opened
// through the simulated VISA library already loaded in this process, so that it
// sees the same switchbox the program works.
#ifndef SFP_TESTS_SUPPORT_SECONDSESSION_H
#define SFP_TESTS_SUPPORT_SECONDSESSION_H

#include "visa/visa.h"

#include <array>
#include <dlfcn.h>
#include <optional>
#include <string>

namespace sfp {

// Loads the VISA library at run time, looks up the five functions it needs and opens a resource
// manager and one session on the given resource. A failure at any step ends the constructor
// without an exception, so callers check IsOpen, or get no value from Ask. The destructor undoes
// whatever was reached.
class CSecondSession {
public:
    // For a library already loaded in the process, dlopen returns the same instance with one more
    // reference, which is why both sessions share the simulated instrument's state.
    CSecondSession(const char *library, const char *resource)
        : m_library(dlopen(library, RTLD_NOW | RTLD_LOCAL)) {
        if (m_library == nullptr || !Resolve())
            return;
        if (m_openDefaultRM(&m_manager) < VI_SUCCESS)
            return;
        // Put back to VI_NULL on failure, because IsOpen and the destructor judge by this value
        // alone.
        if (m_open(m_manager, resource, VI_NULL, VI_NULL, &m_session) < VI_SUCCESS)
            m_session = VI_NULL;
    }
    // The order matters: the session goes before its manager, and the library last, since m_close
    // points into it.
    ~CSecondSession() {
        if (m_session != VI_NULL)
            m_close(m_session);
        if (m_manager != VI_NULL)
            m_close(m_manager);
        if (m_library != nullptr)
            dlclose(m_library);
    }
    // A copy would close the same handles a second time.
    CSecondSession(const CSecondSession &) = delete;
    CSecondSession &operator=(const CSecondSession &) = delete;

    bool IsOpen() const { return m_session != VI_NULL; }

    // The instrument's answer to query without its line feed; none when the
    // write or the read fails.
    std::optional<std::string> Ask(const std::string &query) const {
        if (!IsOpen())
            return std::nullopt;
        const std::string message = query + '\n';
        ViUInt32 count = 0;
        if (m_write(m_session, reinterpret_cast<ViConstBuf>(message.data()),
                    static_cast<ViUInt32>(message.size()), &count) < VI_SUCCESS)
            return std::nullopt;
        std::string answer;
        std::array<ViByte, 4096> buffer{};
        // VI_SUCCESS_MAX_CNT means the buffer filled before the answer ended: 5000 bytes arrive as
        // 4096 and then 904. An error on a later read drops the part already collected.
        for (;;) {
            const ViStatus status = m_read(m_session, buffer.data(), buffer.size(), &count);
            if (status < VI_SUCCESS)
                return std::nullopt;
            answer.append(reinterpret_cast<const char *>(buffer.data()), count);
            if (status != VI_SUCCESS_MAX_CNT)
                break;
        }
        // Strips every trailing line feed and carriage return, so "1\r\n" becomes "1". An answer
        // with nothing else in it gives an empty string, which differs from no value.
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        return answer;
    }

private:
    template <typename Fn> bool Find(const char *name, Fn &fn) {
        fn = reinterpret_cast<Fn>(dlsym(m_library, name));
        return fn != nullptr;
    }
    // Stops at the first name not found, and the constructor then returns before calling through
    // any of the pointers.
    bool Resolve() {
        return Find("viOpenDefaultRM", m_openDefaultRM) && Find("viOpen", m_open) &&
               Find("viClose", m_close) && Find("viWrite", m_write) && Find("viRead", m_read);
    }

    void *m_library = nullptr;
    ViOpenDefaultRMFn m_openDefaultRM = nullptr;
    ViOpenFn m_open = nullptr;
    ViCloseFn m_close = nullptr;
    ViWriteFn m_write = nullptr;
    ViReadFn m_read = nullptr;
    ViSession m_manager = VI_NULL;
    ViSession m_session = VI_NULL;
};

} // namespace sfp

#endif
