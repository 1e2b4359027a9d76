// The program's three pictures, drawn in the classic 16-colour palette.
#ifndef SFP_TOOLS_PICTURES_H
#define SFP_TOOLS_PICTURES_H

#include "tools/bmpgen/Canvas4.h"

// Icon 2, 32 x 32: blue square dots edged in gray along eight rays from the
// centre on a light gray ground, the largest on the inner ring.
CCanvas4 DrawProgramIcon();
// Bitmap 104, 128 x 39: the program's own mark, a relay contact in a ring and
// the letters SFP, on white.
CCanvas4 DrawLogo();
// Bitmap 105, 77 x 41: a plug going into a socket, black, gray and white.
CCanvas4 DrawPlugLogo();

#endif
