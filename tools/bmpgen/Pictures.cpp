#include "tools/bmpgen/Pictures.h"

#include "tools/bmpgen/Palette16.h"

#include <array>
#include <cmath>

namespace {

// ---- icon 2 ----
constexpr int kIconSize = 32;
constexpr int kIconCentre = kIconSize / 2; // first pixel right of and below the centre

struct DotRing {
    int axisOffset;     // pixels between the centre and a dot on a horizontal or vertical ray
    int diagonalOffset; // the same along both axes for a dot on a diagonal ray
    int side;           // side of the square dot
    bool edged;         // a 1-pixel gray edge round the blue core
};
// From the centre out: the dots get smaller toward the edge.
constexpr std::array<DotRing, 3> kDotRings = {
    {{3, 4, 6, true}, {10, 10, 4, true}, {14, 14, 2, false}}};

// The first pixel of a dot of the given side on a ray going in direction (-1, 0 or 1);
// the dots of opposite rays mirror each other about the centre.
int DotStart(int direction, int offset, int side) {
    if (direction > 0)
        return kIconCentre + offset;
    if (direction < 0)
        return kIconCentre - offset - side;
    return kIconCentre - side / 2;
}

void DrawDot(CCanvas4 &canvas, int left, int top, const DotRing &ring) {
    const int right = left + ring.side;
    const int bottom = top + ring.side;
    if (!ring.edged) {
        canvas.FillRect(left, top, right, bottom, pal::kBlue);
        return;
    }
    canvas.FillRect(left, top, right, bottom, pal::kGray);
    canvas.FillRect(left + 1, top + 1, right - 1, bottom - 1, pal::kBlue);
}

// ---- bitmap 104 ----
constexpr int kLogoWidth = 128;
constexpr int kLogoHeight = 39;
constexpr int kLetterTop = 7;
constexpr int kLetterHeight = 25;
constexpr int kLetterWidth = 18;
constexpr int kStroke = 5;
constexpr int kLetterGap = 5;
constexpr int kFirstLetterLeft = 46;

// Clears the outermost corner pixel of a letter's box to round it a little.
void RoundCorner(CCanvas4 &canvas, int x, int y) {
    canvas.Set(x, y, pal::kWhite);
}

void DrawLetterS(CCanvas4 &canvas, int left, std::uint8_t ink) {
    const int top = kLetterTop;
    const int right = left + kLetterWidth;
    const int bottom = top + kLetterHeight;
    const int middle = top + (kLetterHeight - kStroke) / 2;
    canvas.FillRect(left, top, right, top + kStroke, ink);
    canvas.FillRect(left, top, left + kStroke, middle + kStroke, ink);
    canvas.FillRect(left, middle, right, middle + kStroke, ink);
    canvas.FillRect(right - kStroke, middle, right, bottom, ink);
    canvas.FillRect(left, bottom - kStroke, right, bottom, ink);
    RoundCorner(canvas, left, top);
    RoundCorner(canvas, right - 1, bottom - 1);
}

void DrawLetterF(CCanvas4 &canvas, int left, std::uint8_t ink) {
    const int top = kLetterTop;
    const int right = left + kLetterWidth;
    const int bottom = top + kLetterHeight;
    const int middle = top + (kLetterHeight - kStroke) / 2;
    canvas.FillRect(left, top, left + kStroke, bottom, ink);
    canvas.FillRect(left, top, right, top + kStroke, ink);
    canvas.FillRect(left, middle, right - 3, middle + kStroke, ink);
    RoundCorner(canvas, left, top);
}

void DrawLetterP(CCanvas4 &canvas, int left, std::uint8_t ink) {
    const int top = kLetterTop;
    const int right = left + kLetterWidth;
    const int bottom = top + kLetterHeight;
    const int middle = top + (kLetterHeight - kStroke) / 2;
    canvas.FillRect(left, top, left + kStroke, bottom, ink);
    canvas.FillRect(left, top, right - 1, top + kStroke, ink);
    canvas.FillRect(right - kStroke, top + 1, right, middle + kStroke - 1, ink);
    canvas.FillRect(left, middle, right - 1, middle + kStroke, ink);
    RoundCorner(canvas, left, top);
    RoundCorner(canvas, right - 1, top + 1);
    RoundCorner(canvas, right - 1, middle + kStroke - 2);
}

// A relay contact in a ring: two terminals, the lever lifted off the right one.
void DrawRelayMark(CCanvas4 &canvas) {
    constexpr double kCentreX = 20.0;
    constexpr double kCentreY = 19.5;
    constexpr double kRingOuter = 17.5;
    constexpr double kRingInner = 14.5;
    constexpr int kWireY = 24;
    constexpr int kLeftTerminal = 11;
    constexpr int kRightTerminal = 29;
    canvas.Disc(kCentreX, kCentreY, kRingOuter, pal::kTeal);
    canvas.Disc(kCentreX, kCentreY, kRingInner, pal::kWhite);
    // the wires from the ring to the two terminals
    canvas.FillRect(3, kWireY, kLeftTerminal, kWireY + 2, pal::kBlack);
    canvas.FillRect(kRightTerminal, kWireY, 37, kWireY + 2, pal::kBlack);
    // terminals and the open lever
    canvas.Disc(kLeftTerminal + 0.5, kWireY + 1.0, 2.6, pal::kBlack);
    canvas.Disc(kRightTerminal + 0.5, kWireY + 1.0, 2.6, pal::kBlack);
    canvas.Line(kLeftTerminal, kWireY, 27, 13, 2, pal::kBlack);
    // the coil: a short bar above the lever
    canvas.FillRect(15, 8, 26, 10, pal::kNavy);
}

// ---- bitmap 105 ----
constexpr int kPlugWidth = 77;
constexpr int kPlugHeight = 41;

} // namespace

CCanvas4 DrawProgramIcon() {
    CCanvas4 canvas(kIconSize, kIconSize, pal::kLightGray);
    for (const DotRing &ring : kDotRings) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int offset = dx != 0 && dy != 0 ? ring.diagonalOffset : ring.axisOffset;
                DrawDot(canvas, DotStart(dx, offset, ring.side), DotStart(dy, offset, ring.side),
                        ring);
            }
        }
    }
    return canvas;
}

CCanvas4 DrawLogo() {
    CCanvas4 canvas(kLogoWidth, kLogoHeight, pal::kWhite);
    DrawRelayMark(canvas);
    int left = kFirstLetterLeft;
    DrawLetterS(canvas, left, pal::kNavy);
    left += kLetterWidth + kLetterGap;
    DrawLetterF(canvas, left, pal::kNavy);
    left += kLetterWidth + kLetterGap;
    DrawLetterP(canvas, left, pal::kNavy);
    // a teal line under the letters
    canvas.FillRect(kFirstLetterLeft, kLetterTop + kLetterHeight + 2, left + kLetterWidth,
                    kLetterTop + kLetterHeight + 4, pal::kTeal);
    return canvas;
}

CCanvas4 DrawPlugLogo() {
    CCanvas4 canvas(kPlugWidth, kPlugHeight, pal::kWhite);
    // a black frame round the picture
    canvas.FrameRect(0, 0, kPlugWidth, kPlugHeight, pal::kBlack);
    // the cable, coming in from the left and bending up
    canvas.FillRect(1, 26, 9, 30, pal::kBlack);
    canvas.Line(8, 26, 12, 22, 4, pal::kBlack);
    // the plug's body: gray with a black outline and a grip
    canvas.FillRect(12, 12, 32, 31, pal::kGray);
    canvas.FrameRect(12, 12, 32, 31, pal::kBlack);
    for (int x = 16; x < 30; x += 4)
        canvas.FillRect(x, 15, x + 2, 28, pal::kBlack);
    // two prongs
    canvas.FillRect(32, 16, 42, 19, pal::kBlack);
    canvas.FillRect(32, 24, 42, 27, pal::kBlack);
    // the socket: white face, black outline, gray shadow, two slots
    canvas.FillRect(49, 9, 71, 36, pal::kGray);
    canvas.FillRect(46, 6, 68, 33, pal::kWhite);
    canvas.FrameRect(46, 6, 68, 33, pal::kBlack);
    canvas.FillRect(50, 16, 60, 19, pal::kBlack);
    canvas.FillRect(50, 24, 60, 27, pal::kBlack);
    // motion marks between plug and socket
    for (int y = 11; y <= 31; y += 10)
        canvas.FillRect(43, y, 45, y + 1, pal::kGray);
    return canvas;
}
