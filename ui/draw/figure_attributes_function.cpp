#include "ui/draw/figure_attributes_function.h"

namespace OffDrawGraphics {

using GraphicsUnits::argb_color;

argb_color Destination(const TestPoint& p) { return p.colour; }

figure_attributes_function::figure_attributes_function() : edge(Destination), fill(Destination), width(0) {}

namespace {

colour_function Constant(argb_color c) {
  return [c](const TestPoint&) { return c; };
}

colour_function ConstantOnSide(argb_color c, surround s) {
  const bool want = s == surround::inside;
  return [c, want](const TestPoint& p) { return p.inside == want ? c : p.colour; };
}

colour_function Over(argb_color c) {
  return [c](const TestPoint& p) { return AlphaBlendARGB(c, p.colour); };
}

colour_function OverOnSide(argb_color c, surround s) {
  const bool want = s == surround::inside;
  return [c, want](const TestPoint& p) { return p.inside == want ? AlphaBlendARGB(c, p.colour) : p.colour; };
}

}  // namespace

figure_attributes_function figure_attributes_function::Solid(GraphicsUnits::rgb_color c, surround s) {
  const argb_color a = GraphicsUnits::ToArgb(c);
  return {Constant(a), ConstantOnSide(a, s), 0};
}

figure_attributes_function figure_attributes_function::Outlined(float w, GraphicsUnits::rgb_color line,
                                                                GraphicsUnits::rgb_color fillColour, surround s) {
  return {Constant(GraphicsUnits::ToArgb(line)), ConstantOnSide(GraphicsUnits::ToArgb(fillColour), s), w};
}

figure_attributes_function figure_attributes_function::Line(float w, GraphicsUnits::rgb_color c) {
  return {Constant(GraphicsUnits::ToArgb(c)), Destination, w};
}

figure_attributes_function figure_attributes_function::SolidArgb(argb_color a, surround s) {
  return {Over(a), OverOnSide(a, s), 0};
}

figure_attributes_function figure_attributes_function::OutlinedArgb(float w, argb_color line, argb_color fillColour,
                                                                    surround s) {
  return {Over(line), OverOnSide(fillColour, s), w};
}

figure_attributes_function figure_attributes_function::LineArgb(float w, argb_color line, colour_function fillFn) {
  return {Over(line), std::move(fillFn), w};
}

figure_attributes_function figure_attributes_function::FillOnly(colour_function fillFn) {
  return {Destination, std::move(fillFn), 0};
}

}  // namespace OffDrawGraphics
