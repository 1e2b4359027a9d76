// Writes a picture as a 16-colour, 4 bits per pixel BMP file: file header,
// BITMAPINFOHEADER, a 16-entry palette, rows bottom-up padded to 4 bytes.
#ifndef SFP_TOOLS_BMP4WRITER_H
#define SFP_TOOLS_BMP4WRITER_H

#include "tools/bmpgen/Canvas4.h"
#include "tools/bmpgen/Palette16.h"

#include <cstdint>
#include <string>
#include <vector>

// The whole file's bytes for picture in palette.
std::vector<std::uint8_t> EncodeBmp4(const CCanvas4 &picture, const Palette16 &palette);

// Writes bytes to path; false (with a message on stderr) when the file cannot be written.
bool WriteFileBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);

#endif
