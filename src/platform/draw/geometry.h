#pragma once

// Pixel points, sizes and rectangles of the drawing layer. A rectangle's
// right and bottom edges are exclusive: it covers left ... right - 1.

namespace tarvo::platform {

struct Point {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace tarvo::platform
