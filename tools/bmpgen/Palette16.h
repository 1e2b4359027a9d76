// The 16-colour palette the program's pictures are drawn in (the classic
// desktop order), with a name for each index.
#ifndef SFP_TOOLS_PALETTE16_H
#define SFP_TOOLS_PALETTE16_H

#include <array>
#include <cstdint>

// The brace lists in kClassic rely on this member order. The BMP writer emits blue first, so it
// picks the members by name.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

using Palette16 = std::array<PaletteEntry, 16>;

namespace pal {
// Each constant is the position of its colour in kClassic, and the canvas stores these numbers, so
// constants and table must be reordered together. For example, kTeal is 6 and selects {0, 128,
// 128}.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kMaroon = 1;
constexpr std::uint8_t kGreen = 2;
constexpr std::uint8_t kOlive = 3;
constexpr std::uint8_t kNavy = 4;
constexpr std::uint8_t kPurple = 5;
constexpr std::uint8_t kTeal = 6;
// The lighter of the two grays, 192 per channel; kGray at index 8 has 128.
constexpr std::uint8_t kLightGray = 7;
constexpr std::uint8_t kGray = 8;
constexpr std::uint8_t kRed = 9;
constexpr std::uint8_t kLime = 10;
constexpr std::uint8_t kYellow = 11;
constexpr std::uint8_t kBlue = 12;
constexpr std::uint8_t kFuchsia = 13;
constexpr std::uint8_t kAqua = 14;
constexpr std::uint8_t kWhite = 15;

// The extra pair of braces is for the plain array inside std::array. Fewer than 16 entries would
// still compile, with the rest left black.
constexpr Palette16 kClassic = {{{0, 0, 0},
                                 {128, 0, 0},
                                 {0, 128, 0},
                                 {128, 128, 0},
                                 {0, 0, 128},
                                 {128, 0, 128},
                                 {0, 128, 128},
                                 {192, 192, 192},
                                 {128, 128, 128},
                                 {255, 0, 0},
                                 {0, 255, 0},
                                 {255, 255, 0},
                                 {0, 0, 255},
                                 {255, 0, 255},
                                 {0, 255, 255},
                                 {255, 255, 255}}};
} // namespace pal

#endif
