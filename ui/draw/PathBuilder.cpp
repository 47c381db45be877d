/*
 * Builds the edges of an outline from path commands and tracks the bounds of the edges it stores.
 * Drawing commands add straight edges, or those of a curve or arc, to the current subpath and move
 * its current point to their end; the relative forms work out absolute points first and pass them
 * on. lastCommand is 0 after a cubic, 1 after a quadratic and 2 after other commands, because a
 * smooth cubic depends on what came before it.
 */
#include "ui/draw/PathBuilder.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BezierCurve.h"

using plat::RECT;

namespace nbui::draw {

void PathBuilder::AddEdge(const Edge& e) {
  SubPath& s = Current();
  // An edge shorter than 0.0001 in both directions is dropped only if it starts where the last one
  // ended. With steps of 0.00006 two are dropped, and the third, starting 0.00012 away, is kept,
  // so the gap cannot go on growing. A subpath's first edge is kept at any length.
  if (std::fabs(e.x0 - e.x1) < 1e-4f && std::fabs(e.y0 - e.y1) < 1e-4f && !s.edges.empty()) {
    const Edge& last = s.edges.back();
    if (std::fabs(last.x1 - e.x0) < 1e-4f && std::fabs(last.y1 - e.y0) < 1e-4f) return;
  }
  minX = std::min({minX, static_cast<double>(e.x0), static_cast<double>(e.x1)});
  minY = std::min({minY, static_cast<double>(e.y0), static_cast<double>(e.y1)});
  maxX = std::max({maxX, static_cast<double>(e.x0), static_cast<double>(e.x1)});
  maxY = std::max({maxY, static_cast<double>(e.y0), static_cast<double>(e.y1)});
  s.edges.push_back(e);
  // Joins the new edge to the one before it; the pair of last and first edge is left to ClosePath.
  if (closed && s.edges.size() >= 2) JoinEdges(s.edges[s.edges.size() - 2], s.edges.back());
}

// Leaves lastCommand alone; the callers here set it to 2 afterwards, or a later smooth cubic could
// mirror an outdated control point.
void PathBuilder::LineTo(PointD p) {
  SubPath& s = Current();
  AddEdge(MakeEdge(s.current, p, closed));
  Current().current = p;
}

void PathBuilder::AddSubpath(const std::vector<PointD>& points) {
  if (points.empty()) return;
  SubPath s;
  // The first point only starts the subpath, so a single point leaves it without edges.
  s.start = s.current = points.front();
  subpaths.push_back(std::move(s));
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
  Current().lastCommand = 2;
}

void PathBuilder::AddSegments(const std::vector<PointD>& points) {
  if (points.empty()) return;
  for (const PointD& p : points) LineTo(p);
  Current().lastCommand = 2;
}

void PathBuilder::HorizontalTo(double x) {
  LineTo({x, Current().current.y});
  Current().lastCommand = 2;
}

void PathBuilder::VerticalTo(double y) {
  LineTo({Current().current.x, y});
  Current().lastCommand = 2;
}

void PathBuilder::ClosePath() {
  SubPath& s = Current();
  // An outline that already ends at its start gets no closing edge, but its last and first edges
  // are still joined below.
  if (std::fabs(s.current.x - s.start.x) > 1e-8 || std::fabs(s.current.y - s.start.y) > 1e-8) {
    AddEdge(MakeEdge(s.current, s.start, closed));
    s.current = s.start;
  }
  if (closed && !s.edges.empty()) JoinEdges(s.edges.back(), s.edges.front());
  s.lastCommand = 2;
}

void PathBuilder::CubicTo(const std::vector<CubicGroup>& groups) {
  for (const CubicGroup& g : groups) {
    const PointD from = Current().current;
    BezierCurve curve({from, g.c1, g.c2, g.end}, closed);
    AddEdges(curve.edges);
    SubPath& s = Current();
    s.control = g.c2;
    s.lastCommand = 0;
    s.current = g.end;
  }
}

void PathBuilder::SmoothCubicTo(const std::vector<SmoothCubicGroup>& groups) {
  for (const SmoothCubicGroup& g : groups) {
    const SubPath& s = Current();
    // The control point is mirrored only after a cubic: at {10,0} with control {8,3} the first
    // control becomes {12,-3}. Otherwise it is the current point itself. Going through CubicTo
    // group by group sets the control that the next group mirrors.
    const PointD c1 = s.lastCommand == 0 ? PointD{2 * s.current.x - s.control.x, 2 * s.current.y - s.control.y}
                                         : s.current;
    CubicTo({{c1, g.c2, g.end}});
  }
}

void PathBuilder::QuadTo(const std::vector<QuadGroup>& groups) {
  for (const QuadGroup& g : groups) {
    BezierCurve curve({Current().current, g.c, g.end}, closed);
    AddEdges(curve.edges);
    SubPath& s = Current();
    s.control = g.c;
    // The value 1 keeps SmoothCubicTo from mirroring a quadratic's control point.
    s.lastCommand = 1;
    s.current = g.end;
  }
}

PathBuilder& PathBuilder::CubicToRelative(const std::vector<CubicGroup>& groups) {
  PointD c = Current().current;
  CubicTo(ToAbsoluteTriples(groups, c));
  return *this;
}

PathBuilder& PathBuilder::SmoothCubicToRelative(const std::vector<SmoothCubicGroup>& groups) {
  PointD c = Current().current;
  SmoothCubicTo(ToAbsolutePairs(groups, c));
  return *this;
}

void PathBuilder::ArcTo(const ArcParams& p) {
  ArcSegment arc(Current().current, p.end, p.rx, p.ry, p.rotationDegrees * 3.141592653589793 / 180, p.largeArc,
                 p.sweep, closed);
  AddEdges(arc.edges);
  // Takes the end point exactly as given, so the next command does not start from a computed one.
  Current().current = p.end;
  Current().lastCommand = 2;
}

PathBuilder& PathBuilder::AddPolylineFrom(const std::vector<PointD>& relative) {
  // Each offset counts from the point before it: from {10,10}, the offsets {5,0} and {0,5} start
  // the subpath at {15,10} and draw to {15,15}.
  PointD c = CurrentPoint();
  AddSubpath(ToAbsolutePoints(relative, c));
  return *this;
}

PathBuilder& PathBuilder::LinesRelative(const std::vector<PointD>& relative) {
  PointD c = Current().current;
  AddSegments(ToAbsolutePoints(relative, c));
  return *this;
}

PathBuilder& PathBuilder::QuadraticBy(const std::vector<QuadGroup>& relative) {
  const PointD start = Current().current;
  std::vector<QuadGroup> absolute;
  absolute.reserve(relative.size());
  for (const QuadGroup& g : relative)
    absolute.push_back({{start.x + g.c.x, start.y + g.c.y}, {start.x + g.end.x, start.y + g.end.y}});
  QuadTo(absolute);
  return *this;
}

PathBuilder& PathBuilder::HorizontalBy(double dx) {
  HorizontalTo(Current().current.x + dx);
  return *this;
}

PathBuilder& PathBuilder::VerticalBy(double dy) {
  VerticalTo(Current().current.y + dy);
  return *this;
}

PathBuilder& PathBuilder::ArcBy(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double dx,
                                double dy) {
  const PointD c = Current().current;
  ArcTo({rx, ry, rotationDegrees, largeArc, sweep, {c.x + dx, c.y + dy}});
  return *this;
}

RECT PathBuilder::GetBounds() const {
  // Rounds outwards and adds one unit on each side: 2.3 to 7.2 becomes 1 to 9.
  return RECT{static_cast<LONG>(std::floor(minX)) - 1, static_cast<LONG>(std::floor(minY)) - 1,
              static_cast<LONG>(std::ceil(maxX)) + 1, static_cast<LONG>(std::ceil(maxY)) + 1};
}

std::vector<PointD> PathBuilder::ToAbsolutePoints(const std::vector<PointD>& relative, PointD& c) {
  std::vector<PointD> out;
  out.reserve(relative.size());
  for (const PointD& p : relative) {
    c = {c.x + p.x, c.y + p.y};
    out.push_back(c);
  }
  return out;
}

std::vector<CubicGroup> PathBuilder::ToAbsoluteTriples(const std::vector<CubicGroup>& relative, PointD& c) {
  std::vector<CubicGroup> out;
  out.reserve(relative.size());
  for (const CubicGroup& g : relative) {
    // Reads c by reference, so all three points count from the group's start; c moves to the
    // group's end only afterwards, where the next group begins.
    const auto off = [&](PointD p) { return PointD{p.x + c.x, p.y + c.y}; };
    out.push_back({off(g.c1), off(g.c2), off(g.end)});
    c = out.back().end;
  }
  return out;
}

std::vector<SmoothCubicGroup> PathBuilder::ToAbsolutePairs(const std::vector<SmoothCubicGroup>& relative, PointD& c) {
  std::vector<SmoothCubicGroup> out;
  out.reserve(relative.size());
  for (const SmoothCubicGroup& g : relative) {
    const auto off = [&](PointD p) { return PointD{p.x + c.x, p.y + c.y}; };
    out.push_back({off(g.c2), off(g.end)});
    c = out.back().end;
  }
  return out;
}

}  // namespace nbui::draw
