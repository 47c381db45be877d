/*
 * Keeps one shared picture per caption button symbol and background, each in a function-local
 * static that is built on the first call and checked against the picture generation on every later
 * one. The makers read the colour slots when they run, so a rebuild picks up the colours of the
 * last reload. MakeCaptionButton joins a caller's icon with the shared overlay, hover and pressed
 * pictures into a button.
 */
#include "ui/frame/base/CaptionPictures.h"

#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/base/HoverPic.h"
#include "ui/frame/base/MaximizePic.h"
#include "ui/frame/base/PinPic.h"
#include "ui/frame/base/RestorePic.h"
#include "ui/draw/NullButton.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::draw::NullButton;
using nbui::draw::TextFont;
using nbui::pictures::ClosePic;
using nbui::pictures::ConfigPic;
using nbui::pictures::MinimizePic;

// The member order matters: make_ is initialised first because picture_ is made by calling it, and
// the generation is taken before the build.
CachedPicture::CachedPicture(std::function<Picture()> make)
    : make_(std::move(make)), generation_(PictureGeneration()), picture_(make_()) {}

CachedPicture::Picture& CachedPicture::Get() {
  const uint64_t now = PictureGeneration();
  if (generation_ != now) {
    generation_ = now;
    Picture fresh = make_();
    // Swapping keeps picture_ the same object, so references returned earlier see the new picture,
    // while copies of the old pointer keep the old one alive.
    picture_.swap(fresh);
  }
  return picture_;
}

namespace {
GraphicsUnits::argb_color CaptionButtonArgb() { return GraphicsUnits::ToArgb(CaptionColors::Slots().buttonColour); }
GraphicsUnits::argb_color CaptionDimArgb() { return GraphicsUnits::ToArgb(CaptionColors::Slots().buttonDim); }
}  // namespace

// The lambda captures nothing and reads the colours each time it runs; a colour captured here
// would stay at its first value.
#define NB_CAPTION_PICTURE(Name, ...)                      \
  CaptionPictures::Picture& CaptionPictures::Name() {      \
    static CachedPicture cache([] { return __VA_ARGS__; }); \
    return cache.Get();                                    \
  }

NB_CAPTION_PICTURE(PinPinned, std::make_shared<PinPic>(CaptionButtonArgb(), true))
NB_CAPTION_PICTURE(PinUnpinned, std::make_shared<PinPic>(CaptionButtonArgb(), false))
NB_CAPTION_PICTURE(Config, std::make_shared<ConfigPic>(CaptionButtonArgb()))
NB_CAPTION_PICTURE(Minimize, std::make_shared<MinimizePic>(CaptionButtonArgb()))
NB_CAPTION_PICTURE(MinimizeDim, std::make_shared<MinimizePic>(CaptionDimArgb()))
NB_CAPTION_PICTURE(Maximize, std::make_shared<MaximizePic>(CaptionButtonArgb()))
NB_CAPTION_PICTURE(MaximizeDim, std::make_shared<MaximizePic>(CaptionDimArgb()))
NB_CAPTION_PICTURE(Restore, std::make_shared<RestorePic>(CaptionButtonArgb()))
NB_CAPTION_PICTURE(Close, std::make_shared<ClosePic>(CaptionButtonArgb(), 0.5))
NB_CAPTION_PICTURE(Hover, std::make_shared<HoverPic>(HoverColour(CaptionColors::Slots().thickLight)))
NB_CAPTION_PICTURE(Overlay, std::make_shared<NullButton>())
NB_CAPTION_PICTURE(Pressed, std::make_shared<NullButton>())

#undef NB_CAPTION_PICTURE

GraphicsUnits::argb_color CaptionPictures::HoverColour(COLORREF c) {
  const GraphicsUnits::argb_color opaque = GraphicsUnits::ToArgb(c);
  // Premultiplied colour parts may not exceed the alpha: 255 * 128 / 255 gives 128, which is 0x80,
  // and 100 gives 50.
  const auto half = [](uint32_t v) { return v * 128 / 255; };
  return GraphicsUnits::MakeArgb(0x80, half(GraphicsUnits::Red(opaque)), half(GraphicsUnits::Green(opaque)),
                                 half(GraphicsUnits::Blue(opaque)));
}

std::shared_ptr<ClickText> MakeCaptionButton(CachedPicture::Picture icon, const TextFont* font) {
  const ClickText::Callback redraw = ClickText::InvalidateOnly();
  const ClickText::Callback noAction = [](ClickText*) { return false; };
  constexpr int32_t kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The shared pictures are asked for at this point, so a button made after a colour reload starts
  // with rebuilt ones.
  return ClickText::ClickTextEx("", RECT{}, font, CaptionColors::Slots().buttonColour, kCentred, redraw, noAction,
                                redraw, redraw, redraw, redraw, POINT{0, 0}, 0, true, CaptionPictures::Overlay(),
                                CaptionPictures::Hover(), CaptionPictures::Pressed(), nullptr, std::move(icon), "");
}

}  // namespace nbui::frame
