// The program's icon and bitmaps: embedded 16-colour, 4-bit BMP files of the
// documented sizes, loaded by id.
#include "res/BitmapResource.h"

#include "res/ResourceIds.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

namespace sfp {

namespace {

struct PictureCase {
    const char *name;
    int id;
    const char *file; // where the build embeds it
    int width;
    int height;
};

void PrintTo(const PictureCase &c, std::ostream *out) {
    *out << c.name;
}

// Each row feeds both PictureFiles tests: one reads the embedded file byte by byte, the other
// loads the same picture through its id.
const PictureCase kPictures[] = {
    {"Icon2", ids::IDR_MAINFRAME_ICON, ":/bitmaps/icon2.bmp", 32, 32},
    {"Logo104", ids::IDB_LOGO, ":/bitmaps/bitmap104.bmp", 128, 39},
    {"PlugLogo105", ids::IDB_PNP_LOGO, ":/bitmaps/bitmap105.bmp", 77, 41},
};

// Reads a little-endian 16-bit value; at + 1 must lie inside the array. The bytes go through
// uint8_t first because char may be signed, and a byte such as 0xF0 would otherwise spread its
// sign into the upper bits. Bytes 0x76 0x00 give 118.
std::uint32_t U16(const QByteArray &bytes, int at) {
    return static_cast<std::uint8_t>(bytes[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8U;
}

// The low half comes first. The shift binds tighter than the |, so just the second half is moved
// up.
std::uint32_t U32(const QByteArray &bytes, int at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16U;
}

// Width and height are signed fields in a BMP header; a negative height means that rows are stored
// top-down.
std::int32_t S32(const QByteArray &bytes, int at) {
    return static_cast<std::int32_t>(U32(bytes, at));
}

class PictureFiles : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFiles, IsA16ColourFourBitBottomUpBmpOfTheDocumentedSize) {
    const PictureCase &c = GetParam();
    QFile file(QString::fromLatin1(c.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file << " is not embedded";
    const QByteArray bytes = file.readAll();
    constexpr int kHeaders = 14 + 40;
    // An ASSERT, not an EXPECT: the reads below go as far as byte 49 and must not run on a shorter
    // file.
    ASSERT_GE(bytes.size(), kHeaders);

    // BITMAPFILEHEADER
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(bytes, 2), static_cast<std::uint32_t>(bytes.size())) << "file size field";
    // Checked further down against 14 + 40 + 16 * 4 = 118, which means the pixels follow the
    // palette without a gap.
    const std::uint32_t pixelOffset = U32(bytes, 10);
    // BITMAPINFOHEADER
    EXPECT_EQ(U32(bytes, 14), 40U) << "info header size";
    EXPECT_EQ(S32(bytes, 18), c.width);
    EXPECT_EQ(S32(bytes, 22), c.height) << "positive: rows stored bottom-up";
    EXPECT_EQ(U16(bytes, 26), 1U) << "planes";
    EXPECT_EQ(U16(bytes, 28), 4U) << "bits per pixel";
    EXPECT_EQ(U32(bytes, 30), 0U) << "uncompressed";
    const std::uint32_t coloursUsed = U32(bytes, 46);
    // Zero is the BMP shorthand for a full palette, which at 4 bits per pixel is also 16 entries.
    EXPECT_TRUE(coloursUsed == 16U || coloursUsed == 0U) << coloursUsed;
    // 16-entry palette, then rows padded to 4 bytes
    EXPECT_EQ(pixelOffset, static_cast<std::uint32_t>(kHeaders + 16 * 4));
    // Rounds the bits of a row up to whole 32-bit words. For width 77 that is 308 bits, (308 + 31)
    // / 32 = 10 words, so 40 bytes; with 41 rows the file has 118 + 40 * 41 = 1758 bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(c.width) * 4U + 31U) / 32U * 4U;
    EXPECT_EQ(static_cast<std::uint32_t>(bytes.size()),
              pixelOffset + rowBytes * static_cast<std::uint32_t>(c.height));
}

TEST_P(PictureFiles, LoadsByIdAsAPalettedImageOfTheDocumentedSize) {
    const PictureCase &c = GetParam();
    const QImage image = LoadBitmapResource(c.id);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    // QImage has no 4-bit format, so the pixels become 8-bit indexes while the colour table keeps
    // its 16 entries.
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 16);
    // loaded afresh each time, the same picture
    EXPECT_EQ(LoadBitmapResource(c.id), image);
}

INSTANTIATE_TEST_SUITE_P(Resources, PictureFiles, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase> &info) {
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return info.param.name;
                         });

TEST(BitmapResource, OtherIdsGiveANullImage) {
    for (const int id : {0, 1, 3, 100, 103, 106, 107, -1})
        EXPECT_TRUE(LoadBitmapResource(id).isNull()) << id;
}

// pixel() resolves the palette index, so the set holds colours that really occur in the picture,
// not unused palette entries. The mask removes the alpha byte.
std::set<QRgb> ColoursOf(const QImage &image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & RGB_MASK);
    return colours;
}

// Counts each colour without alpha and returns the one with the highest count. On a tie the lowest
// colour value wins, as the map is sorted and max_element keeps the first maximum. The image must
// have at least one pixel, or there is no element to dereference.
QRgb MostCommonColour(const QImage &image) {
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[image.pixel(x, y) & RGB_MASK];
    return std::max_element(count.begin(), count.end(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

TEST(BitmapResource, PicturesAreOnTheirDocumentedGrounds) {
    const QImage icon = LoadBitmapResource(ids::IDR_MAINFRAME_ICON);
    // qRgb sets alpha to 255, so the expected colour needs the same mask as the counted ones.
    EXPECT_EQ(MostCommonColour(icon), qRgb(192, 192, 192) & RGB_MASK) << "light gray ground";
    EXPECT_TRUE(ColoursOf(icon).count(qRgb(0, 0, 255) & RGB_MASK)) << "blue dots";
    EXPECT_TRUE(ColoursOf(icon).count(qRgb(128, 128, 128) & RGB_MASK)) << "gray edges";

    EXPECT_EQ(MostCommonColour(LoadBitmapResource(ids::IDB_LOGO)), qRgb(255, 255, 255) & RGB_MASK)
        << "logo on white";

    const std::set<QRgb> plug = ColoursOf(LoadBitmapResource(ids::IDB_PNP_LOGO));
    const std::set<QRgb> blackGrayWhite = {qRgb(0, 0, 0) & RGB_MASK, qRgb(128, 128, 128) & RGB_MASK,
                                           qRgb(255, 255, 255) & RGB_MASK};
    // Comparing whole sets fails on an extra colour as well as on a missing one.
    EXPECT_EQ(plug, blackGrayWhite);
}

} // namespace

} // namespace sfp
