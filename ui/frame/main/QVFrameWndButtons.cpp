// The main frame's caption buttons and logo, and its painting: the new-style settings,
// minimize and close buttons with their hover pictures, the classic buttons' faces, the
// product logo on the background picture, and the frame's paint steps after its elements.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Business/Application.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/main/FrameCaptionBar.h"
#include "ui/frame/base/HoverPic.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/NullButton.h"
#include "ui/draw/PictureAhead.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVTimeWnd.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbconfig::SettingsOf;
using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::DisplayElement;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;

namespace {

int32_t ButtonsPx(double units) { return DpiPoints::ToPixels(units); }

// The classic caption buttons' bevelled faces, under their pictures.
class FrameClassicButtonFaces : public DisplayElement {
 public:
  // The element spans 0x7FFF by 0x7FFF from the origin, so its own size does not confine the
  // faces. It keeps its own copy of the rectangles: buttons laid out again later need a new
  // element.
  explicit FrameClassicButtonFaces(std::vector<RECT> rects) : DisplayElement(0, 0, 0x7FFF, 0x7FFF), rects_(std::move(rects)) {}
  void Draw(nbui::draw::Canvas& canvas) override {
    // The blank passed as the sign leaves the face empty for the button's picture. The size of 8
    // points becomes 8 * 96 / 72, about 10.67 units, before the scaling to pixels.
    for (const RECT& r : rects_)
      FrameCaption::DrawClassicCaptionButton(canvas.GetView(), r, ' ', ButtonsPx(1), ButtonsPx(8 * 96.0 / 72.0));
  }

 private:
  std::vector<RECT> rects_;
};

// Fills the triangle with a level top edge from (left, top) to (right, top) and its apex at
// (apexX, bottom), clipped to the view.
void ButtonsFillDownTriangle(const BitsView& view, int32_t left, int32_t right, int32_t top, int32_t apexX, int32_t bottom,
                      GraphicsUnits::argb_color colour) {
  // A triangle without height draws nothing, which also keeps the division below from having a
  // zero divisor.
  if (bottom <= top) return;
  for (int32_t y = top; y <= bottom; ++y) {
    // The share t runs from 0 at the top row to 1 at the apex, and both ends move towards apexX by
    // it. With left 0, right 10, apexX 5, top 0 and bottom 5, row 1 has t = 0.2 and covers columns
    // 1 to 9; row 5 covers column 5 alone.
    const double t = static_cast<double>(y - top) / (bottom - top);
    const auto l = static_cast<int32_t>(std::lround(left + (apexX - left) * t));
    const auto r = static_cast<int32_t>(std::lround(right + (apexX - right) * t));
    // Both l and r belong to the row, while the rectangle's right and bottom edges lie outside it,
    // hence the added ones.
    if (l <= r) view.FillRect(RECT{l, y, r + 1, y + 1}, colour);
  }
}

}  // namespace

// Only the object is made here; its bits come later, from Make or from the drawing ahead. The text
// colour is fixed now, so a picture made for one frame colour does not suit another.
std::shared_ptr<nbui::draw::BitmapBits> QVFrameWnd::MakeLogoPicture(COLORREF frameColour) {
  return std::make_shared<nbui::pictures::NimbrelLogoPic>(false, true, false, 0, FrameCaption::LogoTextColour(frameColour),
                                                           0xFFE7D72Du, 0xFF7F93A8u);
}

namespace {

// Drawing ahead and painting both take their size from here, 140 by 22 units, so the two agree
// while the scaling stays the same.
RECT LogoPlace() { return DpiRect::ToPixels(1, 1, 141, 23); }

}  // namespace

void QVFrameWnd::StartLogoAhead() {
  // Without a strand nothing is prepared, and PaintLogo draws the picture itself.
  if (!env_.app || !env_.app->GeneralStrand()) return;
  const RECT logo = LogoPlace();
  // Read from the settings, so it does not depend on LoadAppearance having filled caption_.style.
  // PaintLogo compares this colour before it uses the picture.
  logoAheadColour_ = AppearanceFrameColour();
  logoAhead_ = std::make_shared<nbui::draw::PictureAhead>(MakeLogoPicture(logoAheadColour_),
                                                               logo.right - logo.left, logo.bottom - logo.top);
  // The task shares ownership of the picture and does not capture the frame, so it can finish
  // after PaintLogo has let go of its pointer or the frame has gone.
  env_.app->GeneralStrand()->Post([ahead = logoAhead_] { ahead->Draw(); });
}

void QVFrameWnd::PaintLogo() {
  if (!caption_.picture) return;
  const RECT logo = LogoPlace();
  const int32_t w = logo.right - logo.left, h = logo.bottom - logo.top;
  std::shared_ptr<nbui::draw::BitmapBits> picture;
  // The prepared picture serves at most once: the exchange empties logoAhead_ even when the colour
  // or size no longer fits, and later calls draw afresh.
  if (auto ahead = std::exchange(logoAhead_, nullptr);
      ahead && logoAheadColour_ == caption_.style.frame && ahead->Width() == w && ahead->Height() == h)
    picture = ahead->Take();
  if (!picture) {
    picture = MakeLogoPicture(caption_.style.frame);
    picture->Make(w, h);
  }
  // The logo goes into the background picture, not onto the window, so it shows when that picture
  // is next painted.
  picture->ApplyWhole(caption_.picture->GetView(), logo.left, logo.top);
  ++TimeWndEnvironment::Instance().frameBackgroundStamp;
}

void QVFrameWnd::ApplyCaptionButtonPictures() {
  // LoadAppearance also calls this when no new-style buttons exist, in which case there is nothing
  // to colour.
  if (captionClickButtons.size() != 3) return;
  const GraphicsUnits::argb_color scheme = GraphicsUnits::ToArgb(GetColor(0x100002E));
  // Scales a channel by the alpha of 104, since the hover colour is premultiplied: 255 becomes
  // 104, and 128 becomes 52.
  const auto pre = [](uint32_t v) { return v * 104 / 255; };
  const GraphicsUnits::argb_color hover = GraphicsUnits::MakeArgb(
      104, pre(GraphicsUnits::Red(scheme)), pre(GraphicsUnits::Green(scheme)), pre(GraphicsUnits::Blue(scheme)));
  const GraphicsUnits::argb_color ink = GraphicsUnits::ToArgb(GetColor(0x1000042));
  // The order is settings, minimize, close, and must match the rectangles and ids in
  // BuildNewCaptionButtons.
  const std::shared_ptr<nbui::draw::BitmapBits> pictures[3] = {
      std::make_shared<nbui::pictures::ConfigPic>(ink), std::make_shared<nbui::pictures::MinimizePic>(ink),
      std::make_shared<nbui::pictures::ClosePic>(ink, 0.5)};
  for (size_t i = 0; i < 3; ++i) {
    ClickText& b = *captionClickButtons[i];
    b.hotPicture = std::make_shared<HoverPic>(hover);
    b.SetImage(pictures[i]);
  }
}

void QVFrameWnd::BuildNewCaptionButtons() {
  for (const auto& b : captionClickButtons) b->Detach();
  captionClickButtons.clear();
  // The old buttons are already gone here, so the classic style ends with an empty list. The
  // rectangles in captionButtons_ stay as they were.
  if (UiStyle() == 0 || !layoutFrame_) return;
  // Close at the right, then minimize and settings to its left; 12 units square, 5 down.
  const int32_t top = ButtonsPx(5), side = ButtonsPx(12);
  // With one pixel to the unit, a frame 1000 wide gives, before rounding, close from 982.25 to
  // 994.25, minimize from 968.5 to 980.5 and settings from 950.5 to 962.5.
  const int32_t closeRight = layoutFrame_->frameWidth - ButtonsPx(5.75);
  const int32_t minimizeRight = closeRight - side - ButtonsPx(1.75);
  const int32_t settingsRight = minimizeRight - side - ButtonsPx(6);
  const RECT rects[3] = {RECT{settingsRight - side, top, settingsRight, top + side},
                         RECT{minimizeRight - side, top, minimizeRight, top + side},
                         RECT{closeRight - side, top, closeRight, top + side}};
  const UINT ids[3] = {kCmdConfig, SC_MINIMIZE, SC_CLOSE};
  const ClickText::Callback redraw = ClickText::InvalidateOnly();
  const ClickText::Callback none = [](ClickText*) { return false; };
  for (size_t i = 0; i < 3; ++i) {
    auto button = ClickText::ClickTextEx("", RECT{}, Font("Arial", ButtonsPx(9 * 96.0 / 72.0)), GetColor(0x1000042),
                                         DT_SINGLELINE, redraw, none, redraw, redraw, redraw, redraw, POINT{0, 0}, 0,
                                         true, std::make_shared<nbui::draw::NullButton>(), nullptr, nullptr,
                                         nullptr, nullptr, "");
    captionClickButtons.push_back(button);
    captionButtons_[ids[i]] = rects[i];
  }
  // This needs all three buttons in the list, so it follows the loop; it precedes attaching, so
  // they join the frame with their pictures set.
  ApplyCaptionButtonPictures();
  for (size_t i = 0; i < 3; ++i) {
    captionClickButtons[i]->AttachTo(this);
    captionClickButtons[i]->SetRect(rects[i], POINT{-1, -1});
  }
}

std::shared_ptr<DisplayElement> QVFrameWnd::MakeClassicButtonFaces() const {
  QVConfig* config = Config();
  // Without settings the palette button counts as allowed.
  const bool paletteRight = !config || RightsOf(config)->UserRightsPalette.value;
  std::vector<RECT> rects;
  for (UINT id : {static_cast<UINT>(SC_MINIMIZE), static_cast<UINT>(SC_CLOSE), kCmdConfig, kCmdPalette}) {
    if (id == kCmdPalette && !paletteRight) continue;
    if (auto it = captionButtons_.find(id); it != captionButtons_.end()) rects.push_back(it->second);
  }
  return std::make_shared<FrameClassicButtonFaces>(std::move(rects));
}

void QVFrameWnd::PaintContent(nbui::draw::Canvas& canvas) {
  // The frame's elements: the background picture, labels, fields, caption buttons.
  ForEachElement(canvas);
  // The caption colours as the menu bar draws with them, then the menu bar itself.
  caption_.colours = FrameCaption::ComputeCaptionColours(caption_.style);
  // The hook may be unset. It runs after the caption colours are computed, so it never draws with
  // those of an earlier style.
  if (paintMenuBar) paintMenuBar(canvas, frameMenuOpen != 0);
  // The message history's arrow at the message line's right end.
  QVConfig* config = Config();
  if (UiStyle() != 0 && config && !SettingsOf(config)->PreviousAdminMessages.value.empty() && messageLine_) {
    // The arrow's own small area; the tooltip's area grows to the whole line, the arrow does not.
    const RECT& a = messageHistoryArrow_;
    // With one pixel to the unit and an area from (100, 65) to (112, 80), mid is 72 and centre
    // 106. The triangle's top edge then runs from 100 to 110 at row 69, with its apex at (105,
    // 76).
    const int32_t mid = (a.top + a.bottom) / 2, centre = (a.left + a.right) / 2;
    ButtonsFillDownTriangle(canvas.GetView(), a.left, a.right - ButtonsPx(2), mid - ButtonsPx(3), centre - ButtonsPx(1),
                     a.bottom - ButtonsPx(4), GraphicsUnits::ToArgb(0x325032));
  }
}

}  // namespace nbui::frame
