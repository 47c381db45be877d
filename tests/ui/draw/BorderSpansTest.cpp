/*
 * Builds bands of horizontal spans in two ways and compares them as plain values. One test adds
 * tiles to a SpanList, merges them and checks the result against a table worked by hand. The other
 * strokes three layers and expects BorderSpans to give the same bands as the rasteriser's output
 * cut down to its edge spans, with nothing outside the clip. Both go through Rows, which copies
 * the bands into a type with its own equality.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/SpanList.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::ArcSegment;
using nbui::draw::Band;
using nbui::draw::Edge;
using nbui::draw::MakeClipRect;
using nbui::draw::MakeEdge;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::RasterizeSegments;
using nbui::draw::Span;
using nbui::draw::SpanList;
using nbui::draw::TileRect;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::kSpanEdge;

namespace {

struct Row {
  int32_t top, bottom;
  std::vector<Span> spans;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const SpanList& list) {
  std::vector<Row> out;
  for (const Band& b : list.bands) out.push_back(Row{b.top, b.bottom, b.spans});
  return out;
}

TEST(SpanListTiles, MergeFoldsAppendedTiles) {
  struct Case {
    const char* name;
    std::vector<TileRect> tiles;
    std::vector<Row> rows;
  };
  // Tiles read style, kind, left, right, top, bottom, and spans read left, right, style, kind. In
  // the first case columns 0-4 on rows 0-2 and columns 2-6 on rows 1-3 give three bands: 0-4 on
  // row 0, the union 0-6 on row 1 and 2-6 on row 2. Stacked bands with equal spans become one, and
  // a tile without width or height adds nothing.
  const Case cases[] = {
      {"overlapping, same tag", {{0, 2, 0, 4, 0, 2}, {0, 2, 2, 6, 1, 3}},
       {{0, 1, {{0, 4, 0, 2}}}, {1, 2, {{0, 6, 0, 2}}}, {2, 3, {{2, 6, 0, 2}}}}},
      {"later tag painted over", {{0, 2, 0, 6, 0, 1}, {1, 2, 2, 4, 0, 1}},
       {{0, 1, {{0, 2, 0, 2}, {2, 4, 1, 2}, {4, 6, 0, 2}}}}},
      {"out of order, stacked", {{0, 2, 0, 3, 5, 7}, {0, 2, 0, 3, 2, 5}}, {{2, 7, {{0, 3, 0, 2}}}}},
      {"empty tiles", {{0, 2, 3, 3, 0, 4}, {0, 2, 0, 4, 2, 2}, {0, 2, 1, 2, 0, 1}}, {{0, 1, {{1, 2, 0, 2}}}}},
      {"apart", {{0, 2, 5, 6, 0, 1}, {0, 2, 0, 1, 0, 1}}, {{0, 1, {{0, 1, 0, 2}, {5, 6, 0, 2}}}}},
  };
  for (const Case& c : cases) {
    SpanList list;
    for (const TileRect& t : c.tiles) list.AddTile(t);
    list.Merge();
    EXPECT_EQ(Rows(list), c.rows) << c.name;
  }
  // The rectangle's corners come in reversed: 5 to 1 across and 9 to 2 down must come out as left
  // 1, right 5, top 2, bottom 9.
  const TileRect t = MakeClipRect(3, kSpanEdge, RECT{5, 9, 1, 2});
  EXPECT_EQ(std::tie(t.style, t.kind, t.left, t.right, t.top, t.bottom), std::make_tuple(3, 2, 1, 5, 2, 9));
}

// The rasteriser's edge spans, alone: what the strokes of the layer reach.
SpanList EdgeSpansOf(const layer_base& layer, RECT clip) {
  SpanList list = RasterizeSegments(layer, clip);
  // Dropping the other kinds can leave bands without spans, or neighbours that are now alike, so
  // the list is merged again before it is compared.
  for (Band& b : list.bands) std::erase_if(b.spans, [](const Span& s) { return s.kind != kSpanEdge; });
  list.Merge();
  return list;
}

TEST(BorderSpans, CoverWhatTheStrokesReach) {
  layer_base circle = layer_base::FromRgbLine(2.0f, 0xFFFFFF);
  // Radius 70.5 about 100.5 runs from 30 to 171, exactly the clip used for this layer below, so
  // whatever the stroke adds outside the circle has to be cut off.
  for (const Edge& e : ArcSegment(PointD{100.5, 100.5}, 70.5, 70.5, 0, 0, 6.283185307179586, false, true, -1).edges)
    circle.AddEdge(e);

  layer_base chart = layer_base::FromArgbLine(1.5f, 0xDC4040FF);
  PathBuilder path(true);
  path.AddSubpath({PointD{1730, 268}, PointD{1760, 263}, PointD{1790, 257}});
  chart.AddShape(path);

  // Two styles crossing: the later edge's style wins where the tiles overlap.
  layer_base two = layer_base::FromRgbLine(1.0f, 0x000000);
  two.AddLineStrip({{2, 2}, {30, 2}, {30, 30}, {2, 30}, {2, 2}}, true);
  two.AddStyle(figure_attributes_function::Line(3.0f, 0xFF0000));
  two.AddEdge(MakeEdge({0, 16}, {40, 16}, false));

  struct Case {
    const char* name;
    const layer_base& layer;
    RECT clip;
  };
  const Case cases[] = {
      {"circle", circle, RECT{30, 30, 171, 171}},
      {"chart line", chart, RECT{1745, 79, 1775, 631}},
      {"two styles", two, RECT{0, 0, 40, 40}},
      {"outside the clip", two, RECT{100, 100, 120, 120}},
  };
  for (const Case& c : cases) {
    const SpanList spans = c.layer.BorderSpans(c.clip);
    EXPECT_EQ(Rows(spans), Rows(EdgeSpansOf(c.layer, c.clip))) << c.name;
    for (const Band& b : spans.bands) {
      EXPECT_TRUE(c.clip.top <= b.top && b.bottom <= c.clip.bottom) << c.name;
      for (const Span& s : b.spans) EXPECT_TRUE(c.clip.left <= s.left && s.right <= c.clip.right) << c.name;
    }
  }
  EXPECT_TRUE(two.BorderSpans(RECT{100, 100, 120, 120}).bands.empty());
  // Edges added after AddStyle carry style 1. The horizontal line at y = 16 must therefore show up
  // as a style 1 span in a band that contains row 16.
  bool secondStyle = false;
  for (const Band& b : two.BorderSpans(RECT{0, 0, 40, 40}).bands)
    for (const Span& s : b.spans) secondStyle = secondStyle || (s.style == 1 && b.top <= 16 && 16 < b.bottom);
  EXPECT_TRUE(secondStyle);
}

}  // namespace
