/*
 * Builds the pictures the drawn edit controls show and picks the numbers that shape them. The
 * resting and shaded variants end in Face or ArrowFaceOfShade, which return a new shared picture
 * on each call. Shape codes follow the UI style current at each call, while the arrow factors keep
 * the style seen first.
 */
#include "ui/controls/EditPictures.h"

#include "ui/draw/DefaultButton.h"
#include "ui/draw/UIStyle.h"

using nbui::draw::GetUIStyle;

namespace nbui::controls {

namespace EditPictures {

int8_t ShapeCode(Place place) {
  if (GetUIStyle() < 3) return 0;
  switch (place) {
    case Place::SpinValue: return 2;
    case Place::SpinUp: return 4;
    case Place::SpinDown: return 5;
    case Place::RadioOnly: return 1;
    case Place::RadioFirst: return 2;
    case Place::RadioMiddle: return 6;
    case Place::RadioLast: return 3;
  }
  return 0;
}

namespace {
struct ArrowFactors {
  double spin, drop;
};
ArrowFactors& FixedArrowFactors() {
  // Runs on the first call only: at style 3 the factors become 0.4 and 0.3, and they stay so even
  // if the style later drops to 2.
  static ArrowFactors factors = [] {
    const bool newer = GetUIStyle() >= 3;
    return ArrowFactors{newer ? 0.4 : 0.32, newer ? 0.3 : 0.25};
  }();
  return factors;
}
}  // namespace

void FixArrowFactors() { (void)FixedArrowFactors(); }
double SpinArrowFactor() { return FixedArrowFactors().spin; }
double DropArrowFactor() { return FixedArrowFactors().drop; }

Picture Face(uint8_t shade, rgb_color base, int8_t shape, bool filled) {
  // The picture's flag has the opposite sense, so filled is inverted here.
  return std::make_shared<nbui::draw::DefaultButton>(shade, base, shape, !filled);
}
Picture RestingFace(rgb_color base, int8_t shape) { return Face(kRestShade, base, shape, true); }
Picture FaceOfShade(uint8_t shade, rgb_color base, int8_t shape) { return Face(shade, base, shape, false); }

Picture ArrowFaceOfShade(uint8_t shade, uint8_t direction, rgb_color base, rgb_color arrow, double factor,
                         int8_t shape, bool filled) {
  return std::make_shared<nbui::draw::DefaultDropButton>(shade, base, shape, !filled, direction, arrow, factor);
}
Picture RestingArrowFace(uint8_t direction, rgb_color base, rgb_color arrow, double factor, int8_t shape) {
  return ArrowFaceOfShade(kRestShade, direction, base, arrow, factor, shape, true);
}
Picture EmptyPicture() { return std::make_shared<nbui::draw::NullButton>(); }

}  // namespace EditPictures

}  // namespace nbui::controls
