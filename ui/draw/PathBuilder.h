#pragma once
// Collects the outline of one shape as edges, command by command, in the manner of path
// data: move/line, horizontal and vertical lines, close, cubic, smooth cubic and quadratic
// curves, elliptic arcs and single dots. A drawing layer takes the finished edges.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/Edge.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {

struct CubicGroup {
  PointD c1, c2, end;
};
struct SmoothCubicGroup {
  PointD c2, end;
};
struct QuadGroup {
  PointD c, end;
};

struct ArcParams {
  double rx = 0;
  double ry = 0;
  double rotationDegrees = 0;
  bool largeArc = false;
  bool sweep = false;
  PointD end;
};

struct SubPath {
  std::vector<Edge> edges;
  PointD start;
  PointD current;
  PointD control;
  int32_t lastCommand = 2;  // 0 after a cubic, 1 after a quadratic, 2 otherwise
};

class PathBuilder {
 public:
  explicit PathBuilder(bool open = false) : closed(!open) {}

  // Every operation but GetBounds needs a current sub-path: start with AddSubpath.
  void AddSubpath(const std::vector<PointD>& points);
  void AddSegments(const std::vector<PointD>& points);
  void HorizontalTo(double x);
  void VerticalTo(double y);
  void ClosePath();
  void CubicTo(const std::vector<CubicGroup>& groups);
  void SmoothCubicTo(const std::vector<SmoothCubicGroup>& groups);
  void QuadTo(const std::vector<QuadGroup>& groups);
  PathBuilder& CubicToRelative(const std::vector<CubicGroup>& groups);
  PathBuilder& SmoothCubicToRelative(const std::vector<SmoothCubicGroup>& groups);
  void ArcTo(const ArcParams& params);
  void AddEdge(const Edge& e);
  template <class It>
  void AddEdges(It first, It last) {
    for (; first != last; ++first) AddEdge(*first);
  }
  void AddEdges(const std::vector<Edge>& edges_) { AddEdges(edges_.begin(), edges_.end()); }

  // Chaining forms.
  PathBuilder& AddPolyline(const std::vector<PointD>& points) { AddSubpath(points); return *this; }
  PathBuilder& AddPolylineFrom(const std::vector<PointD>& relative);
  PathBuilder& AddLines(const std::vector<PointD>& points) { AddSegments(points); return *this; }
  // Each step from the previous point: the steps chain.
  PathBuilder& LinesRelative(const std::vector<PointD>& relative);
  // Quadratic pieces whose control and end points are all offsets from the current point at
  // the call's start (not from each other's ends).
  PathBuilder& QuadraticBy(const std::vector<QuadGroup>& relative);
  PathBuilder& HorizontalBy(double dx);
  PathBuilder& VerticalBy(double dy);
  PathBuilder& ArcBy(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double dx, double dy);
  PathBuilder& Close() { ClosePath(); return *this; }

  plat::RECT GetBounds() const;

  SubPath& Current() { return subpaths.back(); }
  const SubPath& Current() const { return subpaths.back(); }
  PointD CurrentPoint() const { return subpaths.empty() ? PointD{} : subpaths.back().current; }
  // Every edge: loose edges first, then each sub-path's in order.
  template <class F>
  void ForEachEdge(F&& f) const {
    for (const Edge& e : edges) f(e);
    for (const SubPath& s : subpaths)
      for (const Edge& e : s.edges) f(e);
  }

  static std::vector<PointD> ToAbsolutePoints(const std::vector<PointD>& relative, PointD& current);
  static std::vector<CubicGroup> ToAbsoluteTriples(const std::vector<CubicGroup>& relative, PointD& current);
  static std::vector<SmoothCubicGroup> ToAbsolutePairs(const std::vector<SmoothCubicGroup>& relative,
                                                       PointD& current);

  std::vector<Edge> edges;  // loose edges
  std::vector<SubPath> subpaths;
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  bool closed = true;

 private:
  void LineTo(PointD p);
};

}  // namespace nbui::draw
