#pragma once
// The question and warning signs of the program's questions and notices: a disc with a
// hook and dot, and a triangle (or circle) with a bar and dot.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {
class DEODBitmap;
}  // namespace nbui::draw

namespace nbui::controls {

// Points of a closed circle (the first repeated at the end).
std::vector<nbui::draw::PointD> CirclePoints(double cx, double cy, double radius);
// Points of the arc from angle a0 to a1 (radians, y downwards), both ends included.
std::vector<nbui::draw::PointD> ArcPoints(double cx, double cy, double radius, double a0, double a1);

class QuestionMarkPic : public nbui::draw::BitmapBits {
 public:
  explicit QuestionMarkPic(COLORREF colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  COLORREF colour;
};

class ExclamationMarkPic : public nbui::draw::BitmapBits {
 public:
  ExclamationMarkPic(COLORREF colour, std::optional<COLORREF> fill, std::optional<COLORREF> mark, bool triangle)
      : colour(colour), fill(fill), mark(mark), triangle(triangle) {}
  void Make(int32_t width, int32_t height) override;

  COLORREF colour;
  std::optional<COLORREF> fill;
  std::optional<COLORREF> mark;
  bool triangle;
};

std::shared_ptr<nbui::draw::BitmapBits> MakeQuestionMarkPic(COLORREF colour);
// A picture element placed by a rectangle in 1/96 inch.
std::shared_ptr<nbui::draw::DEODBitmap> MakeDEODBitmap(std::shared_ptr<nbui::draw::BitmapBits> picture, double left,
                                           double top, double right, double bottom);
// A picture element at a position in pixels, without size: its holder sizes it.
std::shared_ptr<nbui::draw::DEODBitmap> MakeDEODBitmapAt(plat::POINT position, std::shared_ptr<nbui::draw::BitmapBits> picture);
// The test window's gallery's three signs (cells 9 to 11), in the current colours.
std::array<std::shared_ptr<nbui::draw::BitmapBits>, 3> GallerySignPictures();

}  // namespace nbui::controls
