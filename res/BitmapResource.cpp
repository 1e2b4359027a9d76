#include "res/BitmapResource.h"

#include "res/ResourceIds.h"

#include <QString>

namespace sfp {

namespace {

// Where res/CMakeLists.txt embeds the files that tools/bmpgen draws.
QString BitmapPath(int id) {
    switch (id) {
    case ids::IDR_MAINFRAME_ICON:
        return QStringLiteral(":/bitmaps/icon2.bmp");
    case ids::IDB_LOGO:
        return QStringLiteral(":/bitmaps/bitmap104.bmp");
    case ids::IDB_PNP_LOGO:
        return QStringLiteral(":/bitmaps/bitmap105.bmp");
    default:
        return {};
    }
}

} // namespace

QImage LoadBitmapResource(int id) {
    const QString path = BitmapPath(id);
    if (path.isEmpty())
        return {};
    // Read from the embedded file at each call: nothing is cached.
    return QImage(path, "BMP");
}

} // namespace sfp
