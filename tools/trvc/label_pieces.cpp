/*
 * Walks a line once, adding up ground distances, and closes a piece at the first allowed vertex
 * that is far enough from the last cut.
 */
#include "trvc/label_pieces.h"

#include <cmath>
#include <numbers>

namespace tarvo::trvc {

std::vector<bool> label_piece_ends(const std::vector<MapPoint>& vertices,
                                   const std::vector<bool>& may_end, double min_length) {
    const std::size_t n = vertices.size();
    std::vector<bool> ends(n, false);
    if (n < 3) {
        return ends;
    }
    // East-west distances shrink with the latitude; one cosine serves a line.
    const double degrees = vertices.front().y * (360.0 / 2147483648.0);
    // Northing is turned into degrees, then radians, at the first vertex only.
    const double c = std::cos(degrees * std::numbers::pi / 180.0);
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        const double dx = c * (static_cast<double>(vertices[i].x) - vertices[i - 1].x);
        const double dy = static_cast<double>(vertices[i].y) - vertices[i - 1].y;
        along[i] = along[i - 1] + std::hypot(dx, dy);
    }
    double piece_start = 0.0;
    // With vertices at 0, 40, 80, 120 and 160, all allowed, and min_length 60, only 80 is marked:
    // 120 is just 40 further on.
    for (std::size_t j = 1; j + 1 < n; ++j) {
        if (may_end[j] && along[j] - piece_start >= min_length &&
            along[n - 1] - along[j] >= min_length / 2) {
            ends[j] = true;
            piece_start = along[j];
        }
    }
    return ends;
}

}  // namespace tarvo::trvc
