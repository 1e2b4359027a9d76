// The program's pictures: icon 2 and bitmaps 104 and 105, kept as 16-colour BMP files.
#ifndef SFP_RES_BITMAPRESOURCE_H
#define SFP_RES_BITMAPRESOURCE_H

#include <QImage>

namespace sfp {

// Loads the picture with the given resource id afresh; a null image for an unknown id.
QImage LoadBitmapResource(int id);

} // namespace sfp

#endif
