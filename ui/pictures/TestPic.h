#pragma once
// A test picture: three thick orange arcs about the bottom-left corner.
#include "ui/draw/BitmapBits.h"

namespace OffDrawGraphics {

class TestPic : public BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

}  // namespace OffDrawGraphics
