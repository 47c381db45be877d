#pragma once
// The pictures of the chart's studies and tools in its menus and toolbar: a miniature of
// what each puts on the chart (a line, a channel, levels, bars, a small curve) in the tool's
// own colours, with a check mark on the lower right while it is on for the chart.
//
// Each draws in a centred square of side 0.8 x the smaller side unless said otherwise.
// Colours are rgb_color words, drawn opaque.
#include <cstdint>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace nbui::pictures {

using nbui::draw::GraphicsUnits::rgb_color;

// A drawn tool from p1 to p2 as the chart shows it, with its two handles: kind 0 a segment,
// 1 a ray past p2, 2 a line across the picture, 3 a date band, 4 a value band, 5 a
// horizontal line, 6 an ellipse, 7 a rectangle; style 0 solid, 1 dotted, 2 dashed.
void AddDrawingObjectShape(std::vector<nbui::draw::layer_base>& layers, nbui::draw::PointD p1, nbui::draw::PointD p2, int32_t lineStyle, int32_t kind,
                           rgb_color colour, double lineWidth, double W, double H);

class ZoomToolPic : public nbui::draw::BitmapBits {
 public:
  explicit ZoomToolPic(rgb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color colour;
};

class StudyToolPic : public nbui::draw::BitmapBits {
 public:
  StudyToolPic(rgb_color colour, bool guides, rgb_color checkColour, bool checked)
      : colour(colour), guides(guides), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color colour;
  bool guides;
  rgb_color checkColour;
  bool checked;
};

class VolumeToolPic : public nbui::draw::BitmapBits {
 public:
  VolumeToolPic(rgb_color secondBar, rgb_color firstBar, rgb_color checkColour, bool checked)
      : secondBar(secondBar), firstBar(firstBar), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color secondBar, firstBar, checkColour;
  bool checked;
};

class TrendlineToolPic : public nbui::draw::BitmapBits {
 public:
  TrendlineToolPic(int32_t lineStyle, int32_t kind, rgb_color colour) : lineStyle(lineStyle), kind(kind), colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  int32_t lineStyle, kind;
  rgb_color colour;
};

class FibonacciLineToolPic : public nbui::draw::BitmapBits {
 public:
  explicit FibonacciLineToolPic(rgb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  // The level at fraction q of the side, its own layer.
  static void AddLevel(std::vector<nbui::draw::layer_base>& layers, nbui::draw::PointD corner, double side, double q, double lineWidth,
                       rgb_color colour);
  rgb_color colour;
};

class PrevCloseToolPic : public nbui::draw::BitmapBits {
 public:
  PrevCloseToolPic(rgb_color colour, rgb_color checkColour, bool checked)
      : colour(colour), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color colour, checkColour;
  bool checked;
};

class PivotLinesToolPic : public nbui::draw::BitmapBits {
 public:
  PivotLinesToolPic(rgb_color c0, rgb_color c1, rgb_color c2, rgb_color c3, rgb_color c4, bool fiveLevels,
                    rgb_color checkColour, bool checked)
      : colours{c0, c1, c2, c3, c4}, fiveLevels(fiveLevels), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color colours[5];
  bool fiveLevels;
  rgb_color checkColour;
  bool checked;
};

class LRCToolPic : public nbui::draw::BitmapBits {
 public:
  explicit LRCToolPic(rgb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color colour;
};

class ShowSummariesToolPic : public nbui::draw::BitmapBits {
 public:
  ShowSummariesToolPic(rgb_color rowColour, rgb_color lastRowColour, rgb_color checkColour, bool checked)
      : rowColour(rowColour), lastRowColour(lastRowColour), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  rgb_color rowColour, lastRowColour, checkColour;
  bool checked;
};

// kind 0 an order line with its entry marker, 1 a plain order line, 2 a line with two fill
// markers, 3 two orders as discs.
class TradingToolPic : public nbui::draw::BitmapBits {
 public:
  TradingToolPic(int32_t kind, rgb_color a, rgb_color b, int32_t lineStyle, rgb_color checkColour, bool checked)
      : kind(kind), a(a), b(b), lineStyle(lineStyle), checkColour(checkColour), checked(checked) {}
  void Make(int32_t width, int32_t height) override;
  int32_t kind;
  rgb_color a, b;
  int32_t lineStyle;
  rgb_color checkColour;
  bool checked;
};

// kind 0 an order line, 1 a drawn line, 2 a study's curve; each crossed out on the lower right.
class DeleteToolPic : public nbui::draw::BitmapBits {
 public:
  DeleteToolPic(int32_t kind, rgb_color colour, rgb_color crossColour)
      : kind(kind), colour(colour), crossColour(crossColour) {}
  void Make(int32_t width, int32_t height) override;
  int32_t kind;
  rgb_color colour, crossColour;
};

}  // namespace nbui::pictures
