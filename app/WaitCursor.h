// The busy cursor: nested requests are counted.
#ifndef SFP_APP_WAITCURSOR_H
#define SFP_APP_WAITCURSOR_H

namespace sfp {

namespace wait_cursor {

void Begin();
// Ends one Begin; an End without a Begin does nothing.
void End();
int Depth();

} // namespace wait_cursor

} // namespace sfp

#endif
