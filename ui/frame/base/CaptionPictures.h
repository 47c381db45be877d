#pragma once
// The caption button pictures shared by every detached frame, each built in the current
// caption colours and rebuilt on its next use after a colour reload. A frame keeps the
// picture it was handed until it asks again. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::draw {
struct TextFont;
}

namespace nbui::frame {

// One shared picture and the picture generation it was built at.
class CachedPicture {
 public:
  using Picture = std::shared_ptr<nbui::draw::BitmapBits>;
  explicit CachedPicture(std::function<Picture()> make);
  // The held picture, made afresh when the picture generation moved since it was built.
  Picture& Get();

 private:
  std::function<Picture()> make_;
  uint64_t generation_;
  Picture picture_;
};

struct CaptionPictures {
  using Picture = CachedPicture::Picture;
  static Picture& PinPinned();
  static Picture& PinUnpinned();
  static Picture& Config();
  static Picture& Minimize();
  static Picture& MinimizeDim();
  static Picture& Maximize();
  static Picture& MaximizeDim();
  static Picture& Restore();
  static Picture& Close();
  static Picture& Hover();
  static Picture& Overlay();
  static Picture& Pressed();

  // The hover colour of a COLORREF: half opacity, premultiplied.
  static nbui::draw::GraphicsUnits::argb_color HoverColour(COLORREF c);
};

// A caption button without text or click action, placed later by its frame: the shared
// overlay, hover and pressed pictures and the icon, text in the button colour; its mouse
// callbacks only invalidate it.
std::shared_ptr<nbui::draw::ClickText> MakeCaptionButton(CachedPicture::Picture icon, const nbui::draw::TextFont* font);

}  // namespace nbui::frame
