#pragma once
// Window-type icons not drawn yet: a framed square tinted from the picture's name (its
// maker's name and arguments, such as "OrderEntryPic(1)").
#include <memory>
#include <string>

#include "ui/draw/BitmapBits.h"

namespace nbui::frame {

class PlaceholderPic : public nbui::draw::BitmapBits {
 public:
  explicit PlaceholderPic(std::string name);
  void Make(int32_t width, int32_t height) override;
  // Opaque 0xFFRRGGBB tint derived from the name.
  uint32_t Tint() const;
  const std::string name;
};

std::shared_ptr<nbui::draw::BitmapBits> MakePlaceholderPic(const std::string& name);

// The drawn picture of that name, else its placeholder.
std::shared_ptr<nbui::draw::BitmapBits> MakeNamedPic(const std::string& name);

}  // namespace nbui::frame
