// A small picture of 4-bit palette indices, drawn on by the bitmap generator.
#ifndef SFP_TOOLS_CANVAS4_H
#define SFP_TOOLS_CANVAS4_H

#include <cstdint>
#include <vector>

class CCanvas4 {
public:
    // A width x height picture, every pixel set to ground.
    CCanvas4(int width, int height, std::uint8_t ground);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Palette index at (x, y); row 0 is the top row.
    std::uint8_t At(int x, int y) const;

    // Points outside the picture are ignored by every drawing operation.
    void Set(int x, int y, std::uint8_t index);
    // Fills left <= x < right, top <= y < bottom.
    void FillRect(int left, int top, int right, int bottom, std::uint8_t index);
    // A 1-pixel frame along the inside of left..right-1, top..bottom-1.
    void FrameRect(int left, int top, int right, int bottom, std::uint8_t index);
    // A straight line from (x0, y0) to (x1, y1), both ends included, thickness pixels wide
    // (the extra pixels go right of and below the line).
    void Line(int x0, int y0, int x1, int y1, int thickness, std::uint8_t index);
    // Every pixel whose centre lies within radius of (cx, cy).
    void Disc(double cx, double cy, double radius, std::uint8_t index);
    // Every pixel whose centre lies between inner and outer radius of (cx, cy).
    void Ring(double cx, double cy, double inner, double outer, std::uint8_t index);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

#endif
