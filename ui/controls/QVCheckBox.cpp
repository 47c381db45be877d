/*
 * Draws check boxes and radio boxes from cached pictures and keeps their checked state. A paint
 * request runs from DrawItem through a canvas to DrawTo, which takes the rectangles from Place,
 * the pictures from MakeImages and the font from CaptionFont. A click comes back from the parent
 * as a reflected BN_CLICKED; OnClicked then changes the state and asks for a repaint. DynCheckBox
 * copies its colours and state from its layout before the window is created and sets its box size
 * and font while WM_CREATE is handled.
 */
#include "ui/controls/QVCheckBox.h"

#include <cstdlib>
#include <new>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/layer_base.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Layout;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutParentCWnd;

using plat::BS_OWNERDRAW;
using plat::CButton;
using plat::CFont;
using plat::CWnd;
using plat::LOGFONTA;
using plat::ODA_FOCUS;
using plat::ODS_FOCUS;
using plat::RECT;
using nbui::draw::InterpolateColor;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;
namespace nb_adt = nbcommon::nb_adt;

namespace nbui::controls {

namespace {

using nbui::draw::BitmapBits;
using nbui::draw::layer_base;

int CheckPx(double points) { return DpiPoints::ToPixels(points); }
double Dpi() { return GetScreenDpi(); }

// The four box images, drawn at their picture's size.
class SquareFramePic : public BitmapBits {
 public:
  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    // The right and bottom edges stay 1.5 points inside the picture, which leaves room for the
    // outline. At 96 dpi the outline is 96 / 384 = 0.25 pixel wide.
    const double edge = Dpi() / 384.0, r = w - DpiPoints::ToPixelsExact(1.5), b = h - DpiPoints::ToPixelsExact(1.5);
    layer_base layer = layer_base::FromRgbOutlined(static_cast<float>(edge), 0x000000, 0xFFFFFF);
    layer.AddLineStrip({{0, 0}, {r, 0}, {r, b}, {0, b}, {0, 0}}, true);
    layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
  }
};

class TickPic : public BitmapBits {
 public:
  explicit TickPic(int boxHeight) : boxHeight_(boxHeight) {}
  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    const double bh = boxHeight_;
    layer_base layer = layer_base::FromRgbLine(static_cast<float>(Dpi() * 3 / 256), 0x000000);
    // The points scale with the box height, and the last one is measured from the right edge. For
    // a box height of 20 and a picture width of 20 the tick runs (3, 9), (7, 14), (14, 5).
    layer.AddLineStrip({{0.15 * bh, 0.45 * bh}, {0.35 * bh, 0.7 * bh}, {w - 0.3 * bh, 0.25 * bh}}, false);
    layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
  }

 private:
  int boxHeight_;
};

class RoundPic : public BitmapBits {
 public:
  explicit RoundPic(bool dot) : dot_(dot) {}
  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    // Dividing by 1.9 puts the centre a little below the middle: a picture 19 high has it at 10,
    // not 9.5. Ring and dot share this centre, so the dot stays inside the ring (radius 0.2 w
    // against w / 2.7).
    const double cx = w / 2.0, cy = h / 1.9;
    layer_base layer = dot_ ? layer_base::FromRgb(0x000000)
                            : layer_base::FromRgbOutlined(static_cast<float>(Dpi() / 192), 0x000000, 0xFFFFFF);
    layer.AddLineStrip(nbui::controls::CirclePoints(cx, cy, dot_ ? 0.2 * w : w / 2.7), true);
    layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
  }

 private:
  bool dot_;
};

void ApplyAt(const BitmapBits* image, nbui::draw::Canvas& canvas, int x, int y) {
  // A picture whose bitmap could not be made has null pixels and is skipped; the rest of the
  // control is still drawn.
  if (image != nullptr && image->pixels != nullptr) image->ApplyWhole(canvas.GetView(), x, y);
}

}  // namespace

QVCheckBox::QVCheckBox(GraphicsUnits::rgb_color textColour, GraphicsUnits::rgb_color backgroundColour, int tag,
                       bool lowered)
    : backgroundColour(backgroundColour),
      textColour(textColour),
      boxWidth(CheckPx(13)),
      boxHeight(CheckPx(13)),
      tag(tag),
      lowered(lowered) {}

QVCheckBox::~QVCheckBox() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Splits an item into box and caption, the caption giving up the box's width plus a gap. The box's
// vertical position, and its left edge when it stands on the left, count from 0 and not from the
// item's corner, so the item is expected to start at (0, 0), as a client rectangle does.
void QVCheckBox::Place(const RECT& item, RECT& box, RECT& text) const {
  text = item;
  if (boxOnRight) {
    text.right -= CheckPx(5) + boxWidth;
    box = RECT{item.right - boxWidth, CheckPx(2), item.right - CheckPx(1), CheckPx(2) + boxHeight - CheckPx(1)};
  } else {
    text.left += CheckPx(2) + boxWidth;
    box = lowered ? RECT{CheckPx(1), CheckPx(2), boxWidth, CheckPx(2) + boxHeight - CheckPx(1)}
                  : RECT{CheckPx(1), 0, boxWidth, boxHeight - CheckPx(2)};
  }
}

const nbui::draw::TextFont* QVCheckBox::CaptionFont(int itemHeight) const {
  CFont* own = GetSafeHwnd() != nullptr ? GetFont() : nullptr;
  if (const nbui::draw::TextFont* shared = QVResources::TextFontOf(own)) return shared;
  // Any other font of the box (a dialog template's) in the same face, height and style: the
  // labels beside it are drawn in it, and a caption wider than that runs into its neighbour.
  LOGFONTA lf{};
  // lfHeight is negative when a font was asked for by character height, hence the absolute value.
  // A failed query, an empty face name or a zero height leads to the Arial fallback below, which
  // for an item 20 high is 16.
  if (own != nullptr && own->GetLogFont(&lf) != 0 && lf.lfFaceName[0] != 0 && lf.lfHeight != 0)
    return GetDrawFont(lf.lfFaceName, std::abs(lf.lfHeight), lf.lfWeight >= FW_BOLD, lf.lfItalic != 0,
                       lf.lfUnderline != 0);
  return GetDrawFont("Arial", itemHeight * 4 / 5, false, false);
}

void QVCheckBox::MakeImages(int width, int height) {
  // Worked out before the pictures exist, so the first call counts as a resize and renders them.
  const bool resized = !images[0] || images[0]->width != width || images[0]->height != height;
  if (!images[0]) {
    images[0] = std::make_unique<SquareFramePic>();
    images[2] = std::make_unique<RoundPic>(false);
    images[3] = std::make_unique<RoundPic>(true);
  }
  if (resized) {
    images[0]->Make(width, height);
    images[2]->Make(width, height);
  }
  // The marks are rendered again when checked differs from the state they were last made for,
  // while the frames follow size changes alone. The tick object is replaced, not just re-rendered,
  // because it takes boxHeight in its constructor.
  if (resized || !images[1] || markMadeChecked != checked) {
    images[1] = std::make_unique<TickPic>(boxHeight);
    images[1]->Make(width, height);
    images[3]->Make(width, height);
    markMadeChecked = checked;
  }
}

void QVCheckBox::DrawTo(nbui::draw::Canvas& canvas, const RECT& item, UINT action, UINT state) {
  RECT box{}, text{};
  Place(item, box, text);
  const auto focusFrame = [&] {
    if (noFocusFrame || !(state & ODS_FOCUS)) return;
    RECT f = text;
    if (boxOnRight) f.right += CheckPx(1);
    else f.left -= CheckPx(1);
    ctl::DrawDottedFrame(canvas.GetView(), f, InterpolateColor(0.75, textColour, backgroundColour));
  };
  // A pure focus change adds the dotted frame to what is there; background, box and caption are
  // not drawn again.
  if (action == ODA_FOCUS) {
    focusFrame();
    return;
  }
  canvas.GetView().FillRect(item, GraphicsUnits::ToArgb(backgroundColour));
  MakeImages(box.right - box.left, box.bottom - box.top);
  // Half a point of optical correction: the round pictures sit that much lower than the square
  // frame, and the tick that much higher.
  const int halfUp = CheckPx(0.5);
  if (radio) {
    ApplyAt(images[2].get(), canvas, box.left, box.top + halfUp);
    if (checked) ApplyAt(images[3].get(), canvas, box.left, box.top + halfUp);
  } else {
    ApplyAt(images[0].get(), canvas, box.left, box.top);
    if (checked) ApplyAt(images[1].get(), canvas, box.left, box.top - halfUp);
  }
  const nbui::draw::TextFont* font = CaptionFont(item.bottom - item.top);
  // Without a window the control counts as enabled and its caption as empty, so DrawTo can also
  // draw into a canvas before Create.
  const bool enabled = GetSafeHwnd() == nullptr || IsWindowEnabled();
  const COLORREF colour = enabled || keepTextColourDisabled ? textColour : 0xA0A0A0;
  const std::string caption = GetSafeHwnd() != nullptr ? GetWindowTextString() : std::string();
  canvas.DrawTextInRect(caption, font, colour, text, boxOnRight ? 2 : 0, 4);
  boxExtent = box;
  focusFrame();
}

void QVCheckBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    DrawTo(canvas, r, dis->itemAction, dis->itemState);
  });
}

bool QVCheckBox::OnClicked() {
  // A radio box cannot be clicked off. True makes OnChildNotify consume the click, so the parent
  // gets no command for it. Unchecking the other boxes of a group is not done here.
  if (radio && checked) return true;
  checked = !checked;
  if (GetSafeHwnd() != nullptr) Invalidate();
  return false;
}

BOOL QVCheckBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) return OnClicked() ? TRUE : FALSE;
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT QVCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Claims the background as erased: DrawTo fills the whole item itself, and a separate erase
  // would flicker.
  if (message == WM_ERASEBKGND) return 1;
  return CButton::WindowProc(message, wParam, lParam);
}

// --- DynCheckBox

DynCheckBox::DynCheckBox() : QVCheckBox(0, 0, 0, true) {
  kindTag = nb_adt::algebra_case<Layout, LayoutCheckBox>::Tag();
}

DynCheckBox::~DynCheckBox() {
  selfOwned_ = false;  // deleted by its holder: the window's end must not delete it again
  layout_.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

bool DynCheckBox::Create(std::shared_ptr<Layout> layout) {
  if (!layout || !nb_adt::is<LayoutCheckBox>(*layout)) return false;
  // Kept before the window is created, because WindowProc reads layout_ during WM_CREATE, inside
  // the Create call below.
  layout_ = layout;
  auto& box = static_cast<LayoutCheckBox&>(*layout);
  textColour = box.textColor;
  backgroundColour = box.background;
  checked = box.flag1;
  tag = box.pixelOffset;
  boxOnRight = box.flag2;
  const DWORD style = WS_CHILD | WS_VISIBLE | 0x2000 /* BS_MULTILINE */ | BS_OWNERDRAW;
  return CButton::Create(box.caption.c_str(), style, box.rect, LayoutParentCWnd(box),
                         static_cast<UINT>(box.controlId)) != FALSE;
}

LRESULT DynCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CREATE) return QVCheckBox::WindowProc(message, wParam, lParam);
  // The base handles the creation first, so the window is set up before its font is changed.
  const LRESULT result = QVCheckBox::WindowProc(message, wParam, lParam);
  boxWidth = CheckPx(13);
  boxHeight = CheckPx(13);
  if (layout_) {
    const auto& box = static_cast<const LayoutCheckBox&>(*layout_);
    font_ = nbui::controls::GetFont(box.fontFace, box.fontSize, false, false, false);
    if (font_ != nullptr) SetFont(font_, FALSE);
  }
  // The parent is told its own unchanged size by a sent message, so whatever layout it does on
  // WM_SIZE has run with the new child before Create returns.
  if (CWnd* parent = GetParent()) {
    RECT w{};
    parent->GetWindowRect(&w);
    parent->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w.right - w.left, w.bottom - w.top));
  }
  return result;
}

void DynCheckBox::PostNcDestroy() {
  // When the window is destroyed from outside, such as with its parent, the object deletes itself.
  // It must therefore be created with new, and its holder must not keep using the pointer after
  // the window has gone.
  if (selfOwned_) delete this;
}

}  // namespace nbui::controls
