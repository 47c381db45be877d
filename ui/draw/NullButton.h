#pragma once
// The empty picture: remembers the size it was made at, holds no pixels and draws nothing.
#include <cstdint>

#include "ui/draw/BitmapBits.h"

namespace nbui::draw {

class NullButton : public BitmapBits {
 public:
  bool Apply(const nbui::draw::BitsView&, int32_t, int32_t, plat::RECT) const override { return true; }
  void Make(int32_t w, int32_t h) override {
    width = w;
    height = h;
  }
};

}  // namespace nbui::draw
