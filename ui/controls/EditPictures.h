#pragma once
// What the drawn edit controls (spin, drop-down, radio) share to paint their elements: the
// face and arrow pictures with their shade levels, the shape codes by UI style and place,
// and the two arrow size factors fixed at program start.
#include <cstdint>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/NullButton.h"

namespace nbui::controls {

namespace EditPictures {

using Picture = std::shared_ptr<nbui::draw::BitmapBits>;
using nbui::draw::GraphicsUnits::rgb_color;

constexpr uint8_t kRestShade = 115;
constexpr uint8_t kHighlightShade = 165;
constexpr uint8_t kRadioHoverShade = 135;
constexpr uint8_t kSubduedShade = 100;

enum class Place { SpinValue, SpinUp, SpinDown, RadioOnly, RadioFirst, RadioMiddle, RadioLast };
// 0 (the classic face) below UI style 3; by place from 3 on.
int8_t ShapeCode(Place place);

// Fixed once, from the UI style at that moment (the program calls it at start); reading a
// factor first fixes them too.
void FixArrowFactors();
double SpinArrowFactor();
double DropArrowFactor();

Picture RestingFace(rgb_color base, int8_t shape);
Picture FaceOfShade(uint8_t shade, rgb_color base, int8_t shape);
Picture Face(uint8_t shade, rgb_color base, int8_t shape, bool filled);
// Directions: 0 up, 2 down, 1 and 3 sideways.
Picture RestingArrowFace(uint8_t direction, rgb_color base, rgb_color arrow, double factor, int8_t shape);
Picture ArrowFaceOfShade(uint8_t shade, uint8_t direction, rgb_color base, rgb_color arrow, double factor,
                         int8_t shape, bool filled = false);
Picture EmptyPicture();

}  // namespace EditPictures

}  // namespace nbui::controls
