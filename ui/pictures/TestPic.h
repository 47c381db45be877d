#pragma once
// A test picture: three thick orange arcs about the bottom-left corner.
#include "ui/draw/BitmapBits.h"

namespace nbui::pictures {

class TestPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

}  // namespace nbui::pictures
