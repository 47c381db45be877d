/*
 * Makes pictures by name: a drawn one when the window-type pictures know the name, otherwise a
 * black-framed square whose tint is hashed from the name, so equal names look alike.
 */
#include "ui/frame/base/PlaceholderPic.h"

#include "ui/draw/BitsView.h"
#include "ui/pictures/WindowTypePics.h"

namespace nbui::frame {

using plat::RECT;
using nbui::draw::BitsView;
PlaceholderPic::PlaceholderPic(std::string n) : name(std::move(n)) {}

uint32_t PlaceholderPic::Tint() const {
  uint32_t h = 2166136261u;  // FNV-1a over the name
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // Each colour byte ends up between 0x40 and 0x7F: a hash byte of 0x9C becomes 0x1C, then 0x5C.
  return 0xFF000000u | (h & 0x7F7F7F) | 0x404040;
}

void PlaceholderPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  const BitsView view = GetView();
  view.FillRect(RECT{0, 0, GetWidth(), GetHeight()}, 0xFF000000u);
  // A side of 2 pixels or less leaves no interior, so the picture stays black.
  if (GetWidth() > 2 && GetHeight() > 2) view.FillRect(RECT{1, 1, GetWidth() - 1, GetHeight() - 1}, Tint());
}

std::shared_ptr<nbui::draw::BitmapBits> MakePlaceholderPic(const std::string& name) {
  return std::make_shared<PlaceholderPic>(name);
}

std::shared_ptr<nbui::draw::BitmapBits> MakeNamedPic(const std::string& name) {
  if (auto drawn = nbui::pictures::MakeWindowTypePic(name)) return drawn;
  return MakePlaceholderPic(name);
}

}  // namespace nbui::frame
