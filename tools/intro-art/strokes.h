// Letters drawn as pen strokes: chains of nodes, each with a position and a
// pen radius, joined by straight pieces whose radius runs linearly between
// the nodes. The union of the strokes is a letter's body; the backdrop draws
// only the body's contour.
#pragma once

#include <vector>

struct Node {
    double x = 0, y = 0;  // pixels, y down
    double radius = 0;
};

using Stroke = std::vector<Node>;
using Glyph = std::vector<Stroke>;

struct Point {
    double x = 0, y = 0;
};

// A straight stroke from a to b, the radius running from ra to rb.
Stroke line_stroke(Point a, Point b, double ra, double rb);
// A cubic Bezier stroke; the radius runs from r0 to r3 along it.
Stroke curve_stroke(Point p0, Point p1, Point p2, Point p3, double r0, double r3);
// An elliptical arc from angle a0 to a1 (radians, 0 to the right, growing
// downwards on screen); the radius at angle a is thin + (thick - thin) *
// |cos(a - stress)|^1.5, thickest across the stress angle.
Stroke arc_stroke(Point centre, double rx, double ry, double a0, double a1, double thin, double thick, double stress);

// Signed distance from p to the glyph's body, negative inside, and the unit
// direction in which it grows fastest (the outward normal on the contour).
struct Distance {
    double value = 0;
    Point normal;
};
Distance body_distance(const Glyph& glyph, Point p);

// Moves and scales node positions (not radii) so that the body, widened by
// `margin` on every side, spans exactly [left, right] x [top, bottom].
Glyph fit_glyph(const Glyph& glyph, double margin, double left, double top, double right, double bottom);
// Turns the glyph by `angle` (radians, clockwise on screen) about the origin,
// then moves it by (dx, dy).
Glyph place_glyph(const Glyph& glyph, double angle, double dx, double dy);
