// Looks up several functions of one loaded library, noting the first one it lacks, so
// that a caller can say which function made the library unusable.
#ifndef SFP_VISA_FUNCTIONLOOKUP_H
#define SFP_VISA_FUNCTIONLOOKUP_H

#include "visa/SharedLibrary.h"

class CFunctionLookup {
public:
    explicit CFunctionLookup(const CSharedLibrary &library) : m_library(library) {}

    // Looks up a function the caller cannot do without.
    template <typename Fn> CFunctionLookup &Need(const char *name, Fn &fn) {
        if (!m_library.Resolve(name, fn) && m_missing == nullptr)
            m_missing = name;
        return *this;
    }

    bool Complete() const { return m_missing == nullptr; }
    // The first needed function the library lacks, or null.
    const char *Missing() const { return m_missing; }

private:
    const CSharedLibrary &m_library;
    const char *m_missing = nullptr;
};

#endif
