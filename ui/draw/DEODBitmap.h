#pragma once
// Elements that show a drawn picture: re-made at the element's size, or a fixed picture
// centred in the element.
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {

class DEODBitmap : public DisplayElement {
 public:
  DEODBitmap(plat::RECT r, std::shared_ptr<OffDrawGraphics::BitmapBits> picture);
  void Draw(OffDrawGraphics::Canvas& canvas) override;
  void SetPicture(std::shared_ptr<OffDrawGraphics::BitmapBits> p) { picture = std::move(p); }

  std::shared_ptr<OffDrawGraphics::BitmapBits> picture;
};

class DEConstODBitmap : public DisplayElement {
 public:
  DEConstODBitmap(plat::RECT r, std::shared_ptr<const OffDrawGraphics::BitmapBits> picture);
  void Draw(OffDrawGraphics::Canvas& canvas) override;
  void SetPicture(std::shared_ptr<const OffDrawGraphics::BitmapBits> p) { picture = std::move(p); }

  std::shared_ptr<const OffDrawGraphics::BitmapBits> picture;
};

}  // namespace nbui::draw
