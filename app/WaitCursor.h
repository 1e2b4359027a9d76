// The busy cursor: nested requests are counted.
#ifndef SFP_APP_WAITCURSOR_H
#define SFP_APP_WAITCURSOR_H

namespace sfp {

class CWaitCursor {
public:
    // Shows the busy cursor for the lifetime of the object.
    CWaitCursor() { Begin(); }
    ~CWaitCursor() { End(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

    static void Begin();
    // Ends one Begin; an End without a Begin does nothing.
    static void End();
    static int Depth();
};

} // namespace sfp

#endif
