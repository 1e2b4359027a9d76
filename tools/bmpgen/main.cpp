// bmpgen: writes the program's icon and bitmaps as 16-colour BMP files.
// Usage: bmpgen <output folder>
#include "tools/bmpgen/Bmp4Writer.h"
#include "tools/bmpgen/Palette16.h"
#include "tools/bmpgen/Pictures.h"

#include <cstdio>
#include <string>

namespace {

struct PictureFile {
    const char *name;
    CCanvas4 (*draw)();
};

// File names as the resource file lists them.
constexpr PictureFile kPictures[] = {
    {"icon2.bmp", &DrawProgramIcon},
    {"bitmap104.bmp", &DrawLogo},
    {"bitmap105.bmp", &DrawPlugLogo},
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmpgen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const PictureFile &picture : kPictures) {
        if (!WriteFileBytes(folder + "/" + picture.name, EncodeBmp4(picture.draw(), pal::kClassic)))
            return 1;
    }
    return 0;
}
