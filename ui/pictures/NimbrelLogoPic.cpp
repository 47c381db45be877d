#include "ui/pictures/NimbrelLogoPic.h"

#include <algorithm>
#include <cfloat>
#include <map>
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

using Contour = std::vector<PointD>;

// Capitals on a grid of cap height 10 (y down, baseline at 10), outer outlines clockwise on
// the screen and counters the other way round, so that the fill leaves them open.
struct Glyph {
  double width;
  std::vector<Contour> contours;
};

const std::map<char, Glyph>& Glyphs() {
  static const std::map<char, Glyph> glyphs{
      {'N', {8, {{{0, 10}, {0, 0}, {2, 0}, {6, 6.5}, {6, 0}, {8, 0}, {8, 10}, {6, 10}, {2, 3.5}, {2, 10}}}}},
      {'I', {2, {{{0, 10}, {0, 0}, {2, 0}, {2, 10}}}}},
      {'M',
       {10, {{{0, 10}, {0, 0}, {2, 0}, {5, 5}, {8, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 3.6}, {5, 8.6}, {2, 3.6}, {2, 10}}}}},
      {'B',
       {7,
        {{{0, 10}, {0, 0}, {5.5, 0}, {7, 1.5}, {7, 3.5}, {6, 4.8}, {7, 6.2}, {7, 8.5}, {5.5, 10}},
         {{2, 2}, {2, 4}, {4.6, 4}, {5, 3.6}, {5, 2.4}, {4.6, 2}},
         {{2, 5.8}, {2, 8}, {4.8, 8}, {5.2, 7.6}, {5.2, 6.2}, {4.8, 5.8}}}}},
      {'R',
       {7,
        {{{0, 10}, {0, 0}, {5.5, 0}, {7, 1.5}, {7, 4}, {5.8, 5.3}, {7, 10}, {4.9, 10}, {3.9, 5.6}, {2, 5.6}, {2, 10}},
         {{2, 2}, {2, 3.8}, {4.6, 3.8}, {5, 3.4}, {5, 2.4}, {4.6, 2}}}}},
      {'E', {6, {{{0, 10}, {0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 4}, {5.2, 4}, {5.2, 6}, {2, 6}, {2, 8}, {6, 8}, {6, 10}}}}},
      {'L', {6, {{{0, 10}, {0, 0}, {2, 0}, {2, 8}, {6, 8}, {6, 10}}}}},
      {'T', {7, {{{0, 0}, {7, 0}, {7, 2}, {4.5, 2}, {4.5, 10}, {2.5, 10}, {2.5, 2}, {0, 2}}}}},
      {'A',
       {8, {{{0, 10}, {3, 0}, {5, 0}, {8, 10}, {6, 10}, {5.4, 8}, {2.6, 8}, {2, 10}}, {{4, 3.2}, {3.2, 6}, {4.8, 6}}}}},
      {'D',
       {7,
        {{{0, 10}, {0, 0}, {4.5, 0}, {7, 2.5}, {7, 7.5}, {4.5, 10}},
         {{2, 2}, {2, 8}, {3.8, 8}, {5, 6.8}, {5, 3.2}, {3.8, 2}}}}},
  };
  return glyphs;
}

// Runs one figure's commands on its path builder.
void RunCommands(PathBuilder& path, const std::vector<LogoCommand>& commands) {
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
      case 'h': path.HorizontalBy(v.at(0)); break;
      case 'm': path.AddPolylineFrom(points(v)); break;
      case 'z': path.Close(); break;
      case 'c': {
        std::vector<CubicGroup> groups;
        for (size_t i = 0; i + 5 < v.size(); i += 6)
          groups.push_back({{v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, {v[i + 4], v[i + 5]}});
        path.CubicToRelative(groups);
        break;
      }
      case 's': {
        std::vector<SmoothCubicGroup> groups;
        for (size_t i = 0; i + 3 < v.size(); i += 4) groups.push_back({{v[i], v[i + 1]}, {v[i + 2], v[i + 3]}});
        path.SmoothCubicToRelative(groups);
        break;
      }
      default: break;
    }
  }
}

}  // namespace

std::vector<std::vector<std::vector<PointD>>> Lettering(const char* word, double slant) {
  constexpr double kGap = 1.4;
  std::vector<std::vector<Contour>> out;
  double pen = 0;
  for (const char* c = word; *c; ++c) {
    const auto it = Glyphs().find(*c);
    if (it == Glyphs().end()) {
      pen += 4 + kGap;
      continue;
    }
    std::vector<Contour> placed;
    for (const Contour& contour : it->second.contours) {
      Contour p;
      for (PointD q : contour) p.push_back({pen + q.x + (10 - q.y) * slant, q.y});
      placed.push_back(std::move(p));
    }
    out.push_back(std::move(placed));
    pen += it->second.width + kGap;
  }
  return out;
}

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
  const double t = DpiPoints::ToPixelsExact(1.25);
  layer_base frame(figure_attributes_function::LineArgb(static_cast<float>(t), frameColor,
                                                        [](const TestPoint& p) { return p.colour; }));
  PathBuilder outline;
  outline.AddSubpath({{0, 0}});
  outline.AddSegments({{W - 1.0, 0}, {W - 1.0, H - 1.0}, {0, H - 1.0}});
  outline.ClosePath();
  frame.AddShape(outline);
  frame.Render(picture.GetView(), RECT{0, 0, W, H}, true, true);
}

void NimbrelLogoPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  GetView().FillRect(RECT{0, 0, GetWidth(), GetHeight()}, backgroundColor);
  DrawNimbrelLogo(*this, twoLine, withSecondWord, framed, emblemColor, wordColor, frameColor);
}

}  // namespace nbui::pictures
