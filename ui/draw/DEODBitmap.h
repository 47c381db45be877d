#pragma once
// Elements that show a drawn picture: re-made at the element's size, or a fixed picture
// centred in the element.
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {

class DEODBitmap : public DisplayElement {
 public:
  DEODBitmap(plat::RECT r, std::shared_ptr<BitmapBits> picture);
  void Draw(Canvas& canvas) override;
  void SetPicture(std::shared_ptr<BitmapBits> p) { picture = std::move(p); }

  std::shared_ptr<BitmapBits> picture;
};

class DEConstODBitmap : public DisplayElement {
 public:
  DEConstODBitmap(plat::RECT r, std::shared_ptr<const BitmapBits> picture);
  void Draw(Canvas& canvas) override;
  void SetPicture(std::shared_ptr<const BitmapBits> p) { picture = std::move(p); }

  std::shared_ptr<const BitmapBits> picture;
};

}  // namespace nbui::draw
