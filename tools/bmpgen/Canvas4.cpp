/*
 * Keeps a picture as one byte per pixel, row after row from the top, and draws shapes into it.
 * Each shape ends in Set, which does the bounds check: FrameRect and Line go through FillRect, and
 * Disc goes through Ring. Later drawing overwrites earlier drawing, so the order of calls decides
 * what is seen.
 */
#include "tools/bmpgen/Canvas4.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kPixelCentre = 0.5;
} // namespace

// Negative sizes become 0. The pixel count uses the clamped members, so they must stay declared
// before m_pixels.
CCanvas4::CCanvas4(int width, int height, std::uint8_t ground)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), ground) {}

std::uint8_t CCanvas4::At(int x, int y) const {
    // Outside the picture the result is 0, which is also a valid palette index, so a caller cannot
    // tell the two apart.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

void CCanvas4::Set(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(x)] = index;
}

void CCanvas4::FillRect(int left, int top, int right, int bottom, std::uint8_t index) {
    // Clamping the bounds keeps the loops short for shapes far outside; a rectangle with right <=
    // left draws nothing.
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x)
            Set(x, y, index);
}

void CCanvas4::FrameRect(int left, int top, int right, int bottom, std::uint8_t index) {
    FillRect(left, top, right, top + 1, index);
    FillRect(left, bottom - 1, right, bottom, index);
    FillRect(left, top, left + 1, bottom, index);
    FillRect(right - 1, top, right, bottom, index);
}

void CCanvas4::Line(int x0, int y0, int x1, int y1, int thickness, std::uint8_t index) {
    // Bresenham, each point drawn as a thickness x thickness square.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    // dy is kept negative, so one error term serves both axes. From (0, 0) to (2, 1) it starts at
    // 2 - 1 = 1 and the points are (0, 0), (1, 1), (2, 1).
    int error = dx + dy;
    for (;;) {
        FillRect(x0, y0, x0 + thickness, y0 + thickness, index);
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once, so that the x step's change to error does not affect the y test; both may
        // step in one round.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void CCanvas4::Disc(double cx, double cy, double radius, std::uint8_t index) {
    // Ring leaves out distances equal to inner, so an inner radius of 0 would miss a pixel centred
    // exactly on (cx, cy); -1 excludes nothing.
    Ring(cx, cy, -1.0, radius, index);
}

void CCanvas4::Ring(double cx, double cy, double inner, double outer, std::uint8_t index) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const double distance = std::hypot(x + kPixelCentre - cx, y + kPixelCentre - cy);
            if (distance <= outer && distance > inner)
                Set(x, y, index);
        }
    }
}
