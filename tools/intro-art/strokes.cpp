/*
 * Builds letter glyphs from pen strokes, moves them and measures distance to their body. The three
 * builders sample a line, a cubic Bezier or an elliptical arc into node chains. body_distance
 * treats each pair of consecutive nodes as a tapered capsule and keeps the nearest. fit_glyph and
 * place_glyph rewrite node positions in a copy of the glyph and leave every radius as it is.
 */
#include "tools/intro-art/strokes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Curves get 49 nodes and arcs twice the pieces, 97 nodes.
constexpr int kPieces = 48;  // straight pieces per curve

}  // namespace

Stroke line_stroke(Point a, Point b, double ra, double rb) {
    return {{a.x, a.y, ra}, {b.x, b.y, rb}};
}

Stroke curve_stroke(Point p0, Point p1, Point p2, Point p3, double r0, double r3) {
    Stroke stroke;
    for (int i = 0; i <= kPieces; ++i) {
        const double t = double(i) / kPieces, u = 1 - t;
        // Cubic Bernstein weights sum to 1, so t = 0 lands on p0 and t = 1 on p3. The radius is
        // linear in t, not in length along the curve.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        stroke.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y, r0 + (r3 - r0) * t});
    }
    return stroke;
}

Stroke arc_stroke(Point centre, double rx, double ry, double a0, double a1, double thin, double thick, double stress) {
    Stroke stroke;
    const int pieces = 2 * kPieces;
    for (int i = 0; i <= pieces; ++i) {
        const double a = a0 + (a1 - a0) * i / pieces;
        // The weight is 1 at stress and stress + pi, giving thick, and 0 a quarter turn away,
        // giving thin; 45 degrees off gives 0.707^1.5, about 0.59.
        const double weight = std::pow(std::abs(std::cos(a - stress)), 1.5);
        stroke.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a), thin + (thick - thin) * weight});
    }
    return stroke;
}

Distance body_distance(const Glyph& glyph, Point p) {
    // An empty glyph returns this start value with an upward normal, since y points down.
    Distance best{std::numeric_limits<double>::max(), {0, -1}};
    for (const Stroke& stroke : glyph) {
        for (size_t i = 0; i < stroke.size(); ++i) {
            const Node& a = stroke[i];
            // The last node pairs with itself, so a stroke's end disc and a one-node stroke are
            // still measured.
            const Node& b = i + 1 < stroke.size() ? stroke[i + 1] : stroke[i];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
            const double qx = a.x + t * dx, qy = a.y + t * dy;
            const double gap = std::hypot(p.x - qx, p.y - qy);
            // Gap minus the radius interpolated at t, so the value is negative inside the capsule;
            // the glyph takes the minimum over all pieces.
            const double value = gap - (a.radius + t * (b.radius - a.radius));
            if (value < best.value) {
                best.value = value;
                // On the centre line the direction is undefined, so it falls back to straight up.
                best.normal = gap > 1e-9 ? Point{(p.x - qx) / gap, (p.y - qy) / gap} : Point{0, -1};
            }
        }
    }
    return best;
}

Glyph fit_glyph(const Glyph& glyph, double margin, double left, double top, double right, double bottom) {
    // Radii keep their size, so only the positions are scaled; the extreme
    // nodes may change with the scale, so it is settled in a few rounds.
    Glyph fitted = glyph;
    for (int round = 0; round < 20; ++round) {
        double pos_left = 1e9, pos_right = -1e9, pos_top = 1e9, pos_bottom = -1e9;
        double r_left = 0, r_right = 0, r_top = 0, r_bottom = 0;
        for (const Stroke& stroke : fitted) {
            for (const Node& n : stroke) {
                // The node whose disc reaches furthest wins each side; its centre and radius are
                // kept apart because only the centre is scaled.
                if (n.x - n.radius < pos_left - r_left) pos_left = n.x, r_left = n.radius;
                if (n.x + n.radius > pos_right + r_right) pos_right = n.x, r_right = n.radius;
                if (n.y - n.radius < pos_top - r_top) pos_top = n.y, r_top = n.radius;
                if (n.y + n.radius > pos_bottom + r_bottom) pos_bottom = n.y, r_bottom = n.radius;
            }
        }
        // Example: extreme centres at 10 and 110 with radius 5, margin 2 and box 0..200 give kx =
        // 186 / 100 = 1.86 and shift_x = 7 - 18.6 = -11.6. The centres move to 7 and 193, so the
        // discs end at 2 and 198.
        const double kx = (right - left - 2 * margin - r_left - r_right) / (pos_right - pos_left);
        const double ky = (bottom - top - 2 * margin - r_top - r_bottom) / (pos_bottom - pos_top);
        const double shift_x = left + margin + r_left - kx * pos_left;
        const double shift_y = top + margin + r_top - ky * pos_top;
        for (Stroke& stroke : fitted) {
            for (Node& n : stroke) {
                n.x = n.x * kx + shift_x;
                n.y = n.y * ky + shift_y;
            }
        }
        // After 20 rounds the last scaled result is returned even if not settled.
        if (std::abs(kx - 1) < 1e-12 && std::abs(ky - 1) < 1e-12) break;
    }
    return fitted;
}

Glyph place_glyph(const Glyph& glyph, double angle, double dx, double dy) {
    const double c = std::cos(angle), s = std::sin(angle);
    Glyph placed = glyph;
    for (Stroke& stroke : placed) {
        for (Node& n : stroke) {
            // With y pointing down, a positive angle turns clockwise on screen.
            const double x = n.x * c - n.y * s, y = n.x * s + n.y * c;
            n.x = x + dx;
            n.y = y + dy;
        }
    }
    return placed;
}
