#pragma once
// A fill style of the figure rasteriser: the colour function used within half the line
// width of an edge, the one used away from edges (told which side by TestPoint::inside),
// and the line width.
#include <cstdint>
#include <functional>

#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

struct TestPoint {
  float x = 0;  // pixel centres lie on whole numbers
  float y = 0;
  GraphicsUnits::argb_color colour = 0;  // destination: the pixel when blending, else 0
  bool inside = false;
};

// Which side a fill function paints: compared with TestPoint::inside.
enum class surround : uint8_t { outside = 0, inside = 1 };

using colour_function = std::function<GraphicsUnits::argb_color(const TestPoint&)>;

class figure_attributes_function {
 public:
  colour_function edge;
  colour_function fill;
  float width = 0;

  // Both functions return the destination; width 0.
  figure_attributes_function();
  figure_attributes_function(colour_function edgeFn, colour_function fillFn, float w)
      : edge(std::move(edgeFn)), fill(std::move(fillFn)), width(w) {}

  // COLORREF styles (opaque colours, stored without blending).
  static figure_attributes_function Solid(GraphicsUnits::rgb_color c, surround s);
  static figure_attributes_function Outlined(float w, GraphicsUnits::rgb_color line, GraphicsUnits::rgb_color fill,
                                             surround s);
  static figure_attributes_function Line(float w, GraphicsUnits::rgb_color c);
  // Premultiplied ARGB styles, composited over the destination.
  static figure_attributes_function SolidArgb(GraphicsUnits::argb_color a, surround s);
  static figure_attributes_function OutlinedArgb(float w, GraphicsUnits::argb_color line,
                                                 GraphicsUnits::argb_color fill, surround s);
  static figure_attributes_function LineArgb(float w, GraphicsUnits::argb_color line, colour_function fillFn);
  static figure_attributes_function FillOnly(colour_function fillFn);
};

// A colour function that keeps the destination.
GraphicsUnits::argb_color Destination(const TestPoint& p);

// What a colour function does when it is one of the styles' own (a constant, a constant on
// one side, a colour over the destination, the destination), so the rasteriser can colour
// whole spans and pixels without calling it; any other function stays a call.
struct colour_op {
  enum kind_t : uint8_t { call, destination, constant, constant_on_side, over, over_on_side };
  kind_t kind = call;
  bool inside = false;  // the side painted by the *_on_side kinds
  GraphicsUnits::argb_color colour = 0;
  const colour_function* fn = nullptr;  // kind call

  static colour_op Of(const colour_function& f);

  GraphicsUnits::argb_color operator()(const TestPoint& p) const {
    switch (kind) {
      case destination: return p.colour;
      case constant: return colour;
      case constant_on_side: return p.inside == inside ? colour : p.colour;
      case over: return nbui::draw::AlphaBlendARGB(colour, p.colour);
      case over_on_side: return p.inside == inside ? nbui::draw::AlphaBlendARGB(colour, p.colour) : p.colour;
      case call: break;
    }
    return (*fn)(p);
  }
};

}  // namespace nbui::draw
