#pragma once
// A drawing layer of the figure rasteriser: straight edges, each with the index of a fill
// style. Pixels far from every edge get the fill function of their uniform region (one
// inside test per region); pixels near an edge are coloured from the distance to the
// nearest edge, anti-aliased by a linear ramp or by 4 x 4 supersampling.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Edge.h"
#include "ui/draw/SpanList.h"
#include "ui/draw/figure_attributes_function.h"

namespace nbui::draw {

class EdgeTable;
struct EdgeCover;

struct NearestEdgeResult {
  int32_t index = -1;  // -1 when the layer has no edges
  ClosestPointResult closest;
  double distance2 = 0;
};

class layer_base {
 public:
  // A layer whose only style (index 0, current) is the given one.
  explicit layer_base(figure_attributes_function style);
  // A copy starts without the source's kept tables; a move takes them along.
  layer_base(const layer_base& other);
  layer_base(layer_base&& other) noexcept;
  layer_base& operator=(const layer_base& other);
  layer_base& operator=(layer_base&& other) noexcept;
  ~layer_base();

  static layer_base FromRgb(GraphicsUnits::rgb_color c);                          // (C, inside)
  static layer_base FromRgbOutlined(float w, GraphicsUnits::rgb_color line, GraphicsUnits::rgb_color fill);
  static layer_base FromRgbLine(float w, GraphicsUnits::rgb_color c);             // line only
  static layer_base FromArgb(GraphicsUnits::argb_color a);                        // (A, inside)
  static layer_base FromArgbLine(float w, GraphicsUnits::argb_color a);           // outline only

  // Appends a style and makes it current; returns its index.
  int32_t AddStyle(figure_attributes_function style);
  void SetCurrentStyle(int32_t index) { currentStyle = index; }

  // A negative style means the current style.
  void AddEdge(const Edge& e, int32_t style = -1);
  // Loose edges of a built path, then the edges of each of its sub-paths, current style.
  template <class Path>
  void AddShape(const Path& path) {
    for (const Edge& e : path.edges) AddEdge(e);
    for (const auto& sub : path.subpaths)
      for (const Edge& e : sub.edges) AddEdge(e);
  }
  // An edge between each consecutive pair of points; closed strips are joined all round
  // but not closed: repeat the first point at the end to close one.
  void AddLineStrip(const std::vector<PointD>& points, bool closed);
  // The closed polygon through the points, back to the first.
  void AddClosedStrip(std::vector<PointD> points);
  // The closed pie sector about centre from angle start to end (radians, turning the way the
  // angle grows); nothing when the two are within 1e-8: then end + 1e-8 is returned, else 0.
  double AddSector(PointD centre, double radius, double start, double end);

  // Keeps the spans of the last clip, and from the second draw over the same view how each
  // edge pixel is coloured, while the edges, their styles and the styles' widths stay as they
  // were (checked on every call): a repaint then works out only the colours.
  void Render(const nbui::draw::BitsView& view, plat::RECT clip, bool blend, bool supersample) const;
  void FillInto(const nbui::draw::BitsView& view, const SpanList& spans, bool blend, bool supersample) const;
  // The rows covering the stroked edges inside clip, each span tagged with its edge's style
  // and kind 2; only what the strokes reach, nothing for the rest of the clip.
  SpanList BorderSpans(plat::RECT clip) const;
  // Exhaustive search: the first edge with the smallest distance.
  NearestEdgeResult NearestEdge(PointD p) const;

  // An out-of-range index reads as style 0.
  const figure_attributes_function& Style(int32_t index) const;
  int32_t EdgeStyle(int32_t edgeIndex) const;

  int32_t currentStyle = 0;
  std::vector<Edge> edges;
  std::vector<int32_t> styleIndices;
  std::vector<figure_attributes_function> styles;

  struct Geometry;
  struct KeptCoverage;
  struct RenderCache;

 private:
  std::shared_ptr<const Geometry> KeptGeometry() const;
  // True when record was given and holds the covers of every edge pixel.
  bool FillSpans(const Geometry& g, const nbui::draw::BitsView& view, const SpanList& spans, bool blend, bool supersample,
                 std::vector<EdgeCover>* record) const;

  mutable std::atomic<std::shared_ptr<const RenderCache>> cache_;
};

SpanList RasterizeSegments(const layer_base& layer, plat::RECT clip);

// One layer renders alone; several are composited per pixel in order, each layer seeing
// the previous layer's result as its destination.
void DrawLayers(const std::vector<layer_base>& layers, const nbui::draw::BitsView& view, plat::RECT clip, bool blend,
                bool supersample);

GraphicsUnits::argb_color ShadePixel(EdgeTable& table, const TestPoint& p, int32_t row);
GraphicsUnits::argb_color ShadePixelSupersampled(EdgeTable& table, const TestPoint& p, int32_t row);
GraphicsUnits::argb_color ShadeSample(EdgeTable& table, const TestPoint& p, int32_t row);

// The fill measures four pixels at a time where the processor has AVX2 (the same results as
// two at a time). Off: two at a time everywhere. Returns whether it was on.
bool UseWideMeasures(bool on);

}  // namespace nbui::draw
