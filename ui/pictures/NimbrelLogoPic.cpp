/*
 * Turns a table of logo figures into coloured paths and draws them, scaled and centred, over a
 * picture. Make fills the background and calls DrawNimbrelLogo, which has BuildNimbrelLogo choose
 * and colour the figures, measures the result, asks PlaceNimbrelLogo for a position and renders.
 * The frame line, if wanted, comes last. Since the aspect is measured from the chosen figures, a
 * change to the table or the flags moves the layout with it.
 */
#include "ui/pictures/NimbrelLogoPic.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/draw/NimbrelLogoFigures.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::CubicGroup;
using nbui::draw::LogoCommand;
using nbui::draw::LogoFigure;
using nbui::draw::LogoGroup;
using nbui::draw::NimbrelLogoFigures;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::SmoothCubicGroup;
using nbui::draw::StyledPathList;
using nbui::draw::TestPoint;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::pictures {

namespace {

// Runs one figure's commands on its path builder.
void RunCommands(PathBuilder& path, const std::vector<LogoCommand>& commands) {
  // Pairs up the values as x, y; an odd value at the end is dropped, so five values give two
  // points.
  const auto points = [](const std::vector<double>& v) {
    std::vector<PointD> out;
    for (size_t i = 0; i + 1 < v.size(); i += 2) out.push_back({v[i], v[i + 1]});
    return out;
  };
  for (const LogoCommand& c : commands) {
    const std::vector<double>& v = c.values;
    switch (c.op) {
      case 'M': path.AddPolyline(points(v)); break;
      case 'L': path.AddLines(points(v)); break;
      case 'l': path.LinesRelative(points(v)); break;
      // at() throws on an empty list, whereas the commands that take points or groups just get
      // fewer of them.
      case 'h': path.HorizontalBy(v.at(0)); break;
      case 'm': path.AddPolylineFrom(points(v)); break;
      case 'z': path.Close(); break;
      case 'c': {
        std::vector<CubicGroup> groups;
        // Six values make one cubic: two control points and an end. An incomplete group at the end
        // is ignored, so 13 values give two cubics.
        for (size_t i = 0; i + 5 < v.size(); i += 6)
          groups.push_back({{v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, {v[i + 4], v[i + 5]}});
        path.CubicToRelative(groups);
        break;
      }
      case 's': {
        std::vector<SmoothCubicGroup> groups;
        // Four values make one smooth cubic, the second control point and the end; the first
        // control point is not in the data.
        for (size_t i = 0; i + 3 < v.size(); i += 4) groups.push_back({{v[i], v[i + 1]}, {v[i + 2], v[i + 3]}});
        path.SmoothCubicToRelative(groups);
        break;
      }
      default: break;
    }
  }
}

}  // namespace

std::vector<std::vector<PointD>> NimbrelEmblem() {
  // The bar rises to the right, its second point on its upper left side; the wedge starts at
  // the bar's lower right corner. Both run clockwise on the screen.
  return {{{3.71, 20.01}, {13.225, 11.83}, {22.74, 3.65}, {30.29, 3.65}, {11.26, 20.01}},
          {{11.26, 20.01}, {26.5, 20.01}, {3.71, 28.35}}};
}

StyledPathList BuildNimbrelLogo(bool twoLine, bool withSecondWord, GraphicsUnits::argb_color emblemColor,
                                GraphicsUnits::argb_color wordColor) {
  const LogoGroup second = twoLine ? LogoGroup::kSecondWordTwoLine : LogoGroup::kSecondWordOneLine;
  const LogoGroup mark = twoLine ? LogoGroup::kWordMarkTwoLine : LogoGroup::kWordMarkOneLine;
  StyledPathList list;
  const auto add = [&](LogoGroup group) {
    // Goes through the whole table for one group and keeps the table's order, giving each figure a
    // path of its own so that it can have its own colour and fill side. Emblem figures are told
    // apart by their flag, not by their group.
    for (const LogoFigure& f : NimbrelLogoFigures()) {
      if (f.group != group) continue;
      RunCommands(list.AddPath(figure_attributes_function::SolidArgb(f.emblem ? emblemColor : wordColor,
                                                                     static_cast<surround>(f.surround))),
                  f.commands);
    }
  };
  if (withSecondWord) add(second);
  add(mark);
  return list;
}

LogoPlacement PlaceNimbrelLogo(int32_t W, int32_t H, double a, bool allFlags) {
  const double m = allFlags ? 0.15 : 0.05;
  LogoPlacement p;
  // The cast keeps this from being an integer division. H must not be 0; DrawNimbrelLogo checks
  // that before calling. For W = 200, H = 100, a = 4 and a margin of 0.05 the width limits: width
  // = 180, x = 10 and y = (100 - 45) / 2 = 27.5. For W = 400 and H = 50 the height limits: width =
  // 45 * 4 = 180, x = 110 and y = 2.5.
  if (static_cast<double>(W) / H < a) {
    p.width = W - 2 * m * W;
    p.x = m * W;
    p.y = (H - p.width / a) / 2;
  } else {
    p.width = (H - 2 * m * H) * a;
    p.x = (W - p.width) / 2;
    p.y = m * H;
  }
  return p;
}

void DrawNimbrelLogo(BitmapBits& picture, bool twoLine, bool withSecondWord, bool framed,
                     GraphicsUnits::argb_color emblemColor, GraphicsUnits::argb_color wordColor,
                     GraphicsUnits::argb_color frameColor) {
  const int32_t W = picture.GetWidth(), H = picture.GetHeight();
  if (W < 1 || H < 1 || picture.pixels == nullptr) return;
  StyledPathList list = BuildNimbrelLogo(twoLine, withSecondWord, emblemColor, wordColor);
  const double aspect = list.ContentWidth() / list.ContentHeight();
  const LogoPlacement at = PlaceNimbrelLogo(W, H, aspect, twoLine && withSecondWord && framed);
  list.Render(picture.GetView(), {at.x, at.y}, at.width, true);
  if (!framed) return;
  // The line's thickness does not depend on the picture's size, unlike the logo's.
  const double t = DpiPoints::ToPixelsExact(1.25);
  // The function hands back the pixel's present colour, so the framed area keeps the logo and only
  // the line is painted.
  layer_base frame(figure_attributes_function::LineArgb(static_cast<float>(t), frameColor,
                                                        [](const TestPoint& p) { return p.colour; }));
  PathBuilder outline;
  outline.AddSubpath({{0, 0}});
  // The corners stop at W - 1 and H - 1, the last column and row.
  outline.AddSegments({{W - 1.0, 0}, {W - 1.0, H - 1.0}, {0, H - 1.0}});
  outline.ClosePath();
  frame.AddShape(outline);
  frame.Render(picture.GetView(), RECT{0, 0, W, H}, true, true);
}

void NimbrelLogoPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  GetView().FillRect(RECT{0, 0, GetWidth(), GetHeight()}, backgroundColor);
  // The constructor takes wordColor before emblemColor, this call the other way round; both have
  // the same type, so a swap would compile unnoticed.
  DrawNimbrelLogo(*this, twoLine, withSecondWord, framed, emblemColor, wordColor, frameColor);
}

}  // namespace nbui::pictures
