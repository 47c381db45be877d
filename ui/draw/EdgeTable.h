#pragma once
// Per-fill search structure of a layer: for every edge its neighbours ordered by a pair
// value (the square of half the distance between the two edges), so that the nearest-edge
// search walks from the previous pixel's answer and stops early. A walk from an edge only
// reads neighbours whose pair value is at most the best distance so far, so each edge's
// list holds just the neighbours up to a limit, found through the edges' boxes sorted by
// their tops, and is rebuilt with a larger limit when a walk needs more. The exact search
// finds the edges near a point through a grid of cells over the edges' boxes, or for a
// layer of a few dozen edges measures them all, four at a time.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/draw/layer_base.h"

namespace nbui::draw {

class EdgeTable {
 public:
  explicit EdgeTable(const layer_base& layer);
  // Leaves its four-at-a-time terms' storage to the thread's next table.
  ~EdgeTable();
  EdgeTable(const EdgeTable&) = delete;
  EdgeTable& operator=(const EdgeTable&) = delete;

  // Row bookkeeping of the search hints: a new row starts from the previous row's first hit.
  void BeginRow(int32_t row);
  NearestEdgeResult NearestEdge(PointD p);

  // What layer_base::NearestEdge answers (the first edge with the smallest distance),
  // measuring only the edges whose boxes lie near p; the search starts with the boxes within
  // firstReach and measures hint first (guesses of the distance and of the edge: any values
  // give the same answer).
  NearestEdgeResult NearestEdgeExact(PointD p, double firstReach = 8.0, int32_t hint = -1);

  float PairValue(int32_t a, int32_t b) const;
  const layer_base& Layer() const { return layer_; }

 private:
  struct Box {
    double left, top, right, bottom;
  };
  // Edge::ClosestPoint's terms, worked out once per edge.
  struct Line {
    double x0, y0, dx, dy, k;
    float fx0, fy0, fx1, fy1;
    bool degenerate;
  };
  static ClosestPointResult ClosestOn(const Line& l, PointD p);
  struct NeighbourList {
    std::vector<std::pair<float, int32_t>> items;  // every neighbour up to limit, (value, edge)
    size_t sorted = 0;                             // items ordered so far, from the front
    double limit = -1;                             // negative until built
    bool complete = false;                         // holds every other edge
  };
  // The i-th neighbour of edge in (value, index) order, with its value in value; -1 when
  // that neighbour's value is known to exceed bound.
  int32_t Neighbour(int32_t edge, int32_t i, double bound, float& value);
  void Build(int32_t edge, double limit);
  void OrderByTop();
  void BuildGrid();  // over bounds_
  // Lines' terms by field, in fours; the lanes that fill out a four hold edge -1 and
  // not-a-number ends, which no distance is nearer than.
  struct Fours {
    std::vector<double> x0, y0, dx, dy, k;
    std::vector<float> fx0, fy0, fx1, fy1;
    std::vector<int32_t> edge;
    void Reserve(size_t n);
    void Clear();  // keeping the storage
    size_t Capacity() const { return edge.capacity(); }
    void Add(const Line& l, int32_t e);
    void FillOut();  // to a whole four
    size_t Size() const { return edge.size(); }
  };
  // The exact search four edges at a time with AVX2: over every edge for a layer of few
  // edges, else over the grid's cells; false when it cannot answer (no AVX2, too many
  // edges, or a layer of few edges without one at a finite distance).
  bool NearestByFours(PointD p, double firstReach, NearestEdgeResult& out) const;

  const layer_base& layer_;
  int32_t n_ = 0;
  std::vector<NeighbourList> lists_;
  std::vector<Box> boxes_;
  std::vector<Line> lines_;
  std::vector<int32_t> byTop_;  // edge indices ordered by their box tops, made when first needed
  std::vector<double> tops_;    // the tops in that order
  double maxHeight_ = 0;
  double span_ = 0;                 // the larger side of the box around all edges
  Box bounds_{};                    // the box around all edges
  bool finite_ = false;             // every box within the double range
  // Every edge is listed in each cell its box touches: cell (c, r) holds
  // cellEdges_[cellStart_[r * cols_ + c] .. cellStart_[r * cols_ + c + 1]). No cells
  // (cols_ 0) until first needed for a layer searched all at once.
  double gridLeft_ = 0, gridTop_ = 0, cell_ = 0;
  int32_t cols_ = 0, rows_ = 0;
  std::vector<int32_t> cellStart_;
  std::vector<int32_t> cellEdges_;
  std::vector<uint32_t> seen_;  // the last search that measured each edge
  // With AVX2, up to 512 edges: every edge in order (for a layer of few edges, and when a
  // search's cells hold more), and beyond a few edges each cell's edges in cell order,
  // cell r * cols_ + c from four cellFours_[r * cols_ + c] on, each cell filled out to fours.
  Fours all_, byCell_;
  std::vector<int32_t> cellFours_;
  uint32_t search_ = 0;
  int32_t rowMarker_ = INT32_MIN;
  int32_t firstHit_ = -1;
  int32_t hint_ = -1;
};

// The point of an edge's line at t, held to its ends; g holds the line's terms (x0, y0, dx,
// dy and the ends in single precision fx0, fy0, fx1, fy1).
template <class Terms>
inline ClosestPointResult ClosestAt(const Terms& g, double t, double v) {
  ClosestPointResult r;
  if (t < 0) {
    r.x = g.fx0;
    r.y = g.fy0;
  } else if (t > 1) {
    r.x = g.fx1;
    r.y = g.fy1;
  } else {
    r.x = static_cast<float>(g.x0 + t * g.dx);
    r.y = static_cast<float>(g.y0 + t * g.dy);
  }
  r.t = static_cast<float>(t);
  r.v = static_cast<float>(v);
  return r;
}

// Squared distance in double precision from single-precision differences.
inline double Distance2(PointD p, const ClosestPointResult& r) {
  const double dx = static_cast<float>(static_cast<float>(p.x) - r.x);
  const double dy = static_cast<float>(static_cast<float>(p.y) - r.y);
  return dx * dx + dy * dy;
}

}  // namespace nbui::draw
