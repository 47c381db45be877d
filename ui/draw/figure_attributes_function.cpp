/*
 * Builds the edge and fill functions of each figure style from four small functors and
 * Destination, and turns such functions back into plain tagged operations. The functors are named
 * types because colour_op::Of recognises them by the exact type held in the std::function. A new
 * functor without a branch there still draws correctly, but through a call for each pixel.
 */
#include "ui/draw/figure_attributes_function.h"

namespace nbui::draw {

using GraphicsUnits::argb_color;

argb_color Destination(const TestPoint& p) { return p.colour; }

figure_attributes_function::figure_attributes_function() : edge(Destination), fill(Destination), width(0) {}

namespace {

struct Constant {
  argb_color c;
  argb_color operator()(const TestPoint&) const { return c; }
};

struct ConstantOnSide {
  argb_color c;
  bool want;
  argb_color operator()(const TestPoint& p) const { return p.inside == want ? c : p.colour; }
};

struct Over {
  argb_color c;
  argb_color operator()(const TestPoint& p) const { return AlphaBlendARGB(c, p.colour); }
};

struct OverOnSide {
  argb_color c;
  bool want;
  argb_color operator()(const TestPoint& p) const { return p.inside == want ? AlphaBlendARGB(c, p.colour) : p.colour; }
};

colour_function ConstantOnSideFn(argb_color c, surround s) { return ConstantOnSide{c, s == surround::inside}; }
colour_function OverOnSideFn(argb_color c, surround s) { return OverOnSide{c, s == surround::inside}; }

}  // namespace

colour_op colour_op::Of(const colour_function& f) {
  colour_op op;
  if (const auto* c = f.target<Constant>()) {
    op.kind = constant;
    op.colour = c->c;
  } else if (const auto* cs = f.target<ConstantOnSide>()) {
    op.kind = constant_on_side;
    op.colour = cs->c;
    op.inside = cs->want;
  } else if (const auto* o = f.target<Over>()) {
    op.kind = over;
    op.colour = o->c;
  } else if (const auto* os = f.target<OverOnSide>()) {
    op.kind = over_on_side;
    op.colour = os->c;
    op.inside = os->want;
  } else if (const auto* fp = f.target<argb_color (*)(const TestPoint&)>(); fp && *fp == &Destination) {
    // The target type only says it is a plain function of this signature; the address tells
    // Destination from others, which stay calls.
    op.kind = destination;
  } else {
    // Points at the caller's function without copying it, so f must outlive op and stay in place.
    op.fn = &f;
  }
  return op;
}

figure_attributes_function figure_attributes_function::Solid(GraphicsUnits::rgb_color c, surround s) {
  const argb_color a = GraphicsUnits::ToArgb(c);
  // The edge colour ignores the side and counts even at width 0, because the rasteriser ramps from
  // edge to fill over about 0.707 pixel. At squared distance 0.25 on the unpainted side, q is 0.25
  // / 0.5, giving half c and half destination.
  return {Constant{a}, ConstantOnSideFn(a, s), 0};
}

figure_attributes_function figure_attributes_function::Outlined(float w, GraphicsUnits::rgb_color line,
                                                                GraphicsUnits::rgb_color fillColour, surround s) {
  return {Constant{GraphicsUnits::ToArgb(line)}, ConstantOnSideFn(GraphicsUnits::ToArgb(fillColour), s), w};
}

figure_attributes_function figure_attributes_function::Line(float w, GraphicsUnits::rgb_color c) {
  return {Constant{GraphicsUnits::ToArgb(c)}, Destination, w};
}

figure_attributes_function figure_attributes_function::SolidArgb(argb_color a, surround s) {
  return {Over{a}, OverOnSideFn(a, s), 0};
}

figure_attributes_function figure_attributes_function::OutlinedArgb(float w, argb_color line, argb_color fillColour,
                                                                    surround s) {
  return {Over{line}, OverOnSideFn(fillColour, s), w};
}

figure_attributes_function figure_attributes_function::LineArgb(float w, argb_color line, colour_function fillFn) {
  return {Over{line}, std::move(fillFn), w};
}

figure_attributes_function figure_attributes_function::FillOnly(colour_function fillFn) {
  // With the destination as edge colour, the fill fades out towards the outline instead of
  // spilling past it.
  return {Destination, std::move(fillFn), 0};
}

}  // namespace nbui::draw
