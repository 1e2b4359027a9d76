/*
 * Builds a complete BMP file in memory and, as a separate step, puts bytes on disk. EncodeBmp4
 * appends headers, palette and pixel rows strictly in file order, with PutU16 and PutU32 for the
 * numbers and RowBytes for the padded row length. The header sizes are worked out before any pixel
 * is appended, so they must agree with what the row loop adds. WriteFileBytes knows nothing of the
 * format and reports failure by its result and a message on stderr.
 */
#include "tools/bmpgen/Bmp4Writer.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;
constexpr std::uint16_t kBitsPerPixel = 4;
constexpr std::uint32_t kNoCompression = 0;     // BI_RGB
constexpr std::uint32_t kPixelsPerMetre = 3780; // 96 dpi
constexpr std::uint32_t kColoursUsed = 16;
constexpr std::uint32_t kRowAlignment = 4;

// Appends the low byte first, as BMP requires, whatever the host's byte order: 3780 is 0x0EC4 and
// becomes C4 0E. Bits above the lowest 16 are dropped.
void PutU16(std::vector<std::uint8_t> &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    out.push_back(static_cast<std::uint8_t>((value >> 8U) & 0xFFU));
}

void PutU32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFU);
    PutU16(out, (value >> 16U) & 0xFFFFU);
}

// Rounds up twice, to whole bytes and then to a multiple of four. A width of 77 gives 308 bits, 39
// bytes and a row of 40; a width of 128 gives 64 bytes with no padding.
std::uint32_t RowBytes(int width) {
    const std::uint32_t bits = static_cast<std::uint32_t>(width) * kBitsPerPixel;
    const std::uint32_t bytes = (bits + 7U) / 8U;
    return (bytes + kRowAlignment - 1U) / kRowAlignment * kRowAlignment;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp4(const CCanvas4 &picture, const Palette16 &palette) {
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    const std::uint32_t rowBytes = RowBytes(picture.Width());
    const std::uint32_t imageSize = rowBytes * height;
    // 14 + 40 + 64 = 118 bytes stand before the first pixel.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    PutU32(out, pixelOffset + imageSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, pixelOffset);
    // BITMAPINFOHEADER; a positive height means the rows are stored bottom-up
    PutU32(out, kInfoHeaderSize);
    PutU32(out, width);
    PutU32(out, height);
    PutU16(out, 1); // planes
    PutU16(out, kBitsPerPixel);
    PutU32(out, kNoCompression);
    PutU32(out, imageSize);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kColoursUsed);
    PutU32(out, kColoursUsed);
    // palette as RGBQUAD: blue, green, red, reserved
    for (const PaletteEntry &entry : palette) {
        out.push_back(entry.blue);
        out.push_back(entry.green);
        out.push_back(entry.red);
        out.push_back(0);
    }
    // pixels: two per byte, the left one in the high nibble
    for (int y = picture.Height() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < picture.Width(); x += 2) {
            // The canvas keeps a whole byte per pixel, so the mask stops a larger value from
            // spilling into the neighbouring pixel.
            const auto high = static_cast<std::uint8_t>(picture.At(x, y) & 0x0FU);
            // With an odd width the last pixel has no right neighbour, and its low nibble is
            // filled with 0.
            const auto low = static_cast<std::uint8_t>(
                x + 1 < picture.Width() ? picture.At(x + 1, y) & 0x0FU : 0U);
            out.push_back(static_cast<std::uint8_t>((high << 4U) | low));
        }
        // Pads the row with zeros to the length that imageSize counted; for a width of 77 this
        // adds one byte to 39.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

bool WriteFileBytes(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "bmpgen: cannot create %s\n", path.c_str());
        return false;
    }
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "bmpgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
