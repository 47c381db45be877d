/*
 * Runs a clickable text element: mouse events update hover and pressed, changes of these call the
 * owner's callbacks or request a repaint, and Draw picks a face from the same flags. The move and
 * button handlers first pass the point to UpdateHover, so their later tests work on fresh state.
 * Hover is tracked for disabled elements too, but press and click are not reported for them.
 * Attaching needs an owning shared_ptr, since the service is handed shared references. The rest
 * supplies the standard button look and colour helpers.
 */
#include "ui/draw/ClickText.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "ui/draw/Canvas.h"
#include "ui/draw/DefaultButton.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/FocusPic.h"
#include "ui/draw/SolidButton.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::POINT;
using plat::RECT;
using plat::SIZE;


namespace nbui::draw {

namespace {

ClickText::Picture DefaultFace(uint8_t alpha) { return std::make_shared<DefaultButton>(alpha, 0xC8FFC8, 0); }

// Points to pixels at 72 points an inch, rounded at the tenth as the controls' units do.
int32_t PointsToPixels(double points) {
  // 10 points at 96 DPI give 13.33, so 133 tenths; plus 5 is 138, and the division yields 13. At
  // 120 DPI, 16.67 becomes 171 tenths and then 17.
  const double v = points * (nbrt::GetScreenDpi() * (1.0 / 72));
  return static_cast<int32_t>((5 + static_cast<int64_t>(10 * v)) / 10);
}

}  // namespace

// Mend: the face was sized once at DPI / 96 (10 px at 96 DPI, where the standard size is
// 13 px); it now follows the current DPI at 72 points an inch. One font is kept per pixel
// size, so elements already built keep a valid pointer when the DPI changes.
const TextFont* StandardButtonFont() {
  static std::mutex lock;
  static std::map<int32_t, std::unique_ptr<TextFont>> fonts;
  const int32_t px = PointsToPixels(10.0);
  const std::lock_guard<std::mutex> hold(lock);
  auto& f = fonts[px];
  if (!f) f = std::make_unique<TextFont>(TextFont{"Calibri", px, 700, false, false});
  return f.get();
}

ClickText::Callback ClickText::InvalidateOnly() {
  return [](ClickText* c) {
    c->Invalidate();
    return false;
  };
}

ClickText::ClickText(std::string_view t, RECT r, const TextFont* f, COLORREF c, Callback click)
    : DETextInRect(t, r, f, c, 0x25),
      onPress(InvalidateOnly()),
      onClick(std::move(click)),
      onEnter(InvalidateOnly()),
      onLeave(InvalidateOnly()),
      onRelease(InvalidateOnly()),
      onRightPress(InvalidateOnly()),
      normalPicture(DefaultFace(115)),
      hotPicture(DefaultFace(165)),
      pressedPicture(DefaultFace(100)) {}

std::shared_ptr<ClickText> ClickText::ClickTextEx(std::string_view t, RECT r, const TextFont* f,
                                                  COLORREF c, int32_t fl, Callback press, Callback click,
                                                  Callback enter, Callback leave, Callback release, Callback rightPress,
                                                  POINT cursor, int32_t mouseButtons, bool needPress, Picture normal,
                                                  Picture hot, Picture pressedPic, Picture focus, Picture img,
                                                  std::string_view tip) {
  auto ct = std::make_shared<ClickText>(t, r, f, c, std::move(click));
  ct->flags = fl;
  ct->onPress = std::move(press);
  ct->onEnter = std::move(enter);
  ct->onLeave = std::move(leave);
  ct->onRelease = std::move(release);
  ct->onRightPress = std::move(rightPress);
  ct->requirePress = needPress;
  if (normal) ct->normalPicture = std::move(normal);
  if (hot) ct->hotPicture = std::move(hot);
  if (pressedPic) ct->pressedPicture = std::move(pressedPic);
  ct->focusPicture = std::move(focus);
  ct->image = std::move(img);
  ct->ToolTipIdentiy::text = std::string(tip);
  // Hover and press are set directly, without onEnter or onPress. An element created under the
  // cursor therefore gets no onEnter until the cursor has left and come back.
  ct->hover = ct->HitTest(cursor);
  ct->pressed = ct->enabled && ct->visible != 0 && ct->hover && (mouseButtons & 1);
  return ct;
}

bool ClickText::Invalidate() {
  if (service != nullptr) service->Invalidate(POINT{x, y}, POINT{x + width, y + height});
  return false;
}

void ClickText::SetRect(RECT r, POINT cursor) {
  Place(r);
  UpdateHover(cursor);
}

bool ClickText::HitTest(POINT p) {
  // Half-open on both axes: x = 10 and width = 20 cover 10 to 29, so adjoining elements never both
  // hit.
  return visible != 0 && x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
}

void ClickText::UpdateHover(POINT p) {
  const bool old = hover;
  // Stored before the callbacks run, so they see the new state. A disabled or hidden element gets
  // no callback, yet its tooltip and repaint still follow the change.
  hover = HitTest(p);
  if (old && !hover) {
    if (enabled && visible != 0) onLeave(this);
    UpdateTooltip();
  } else if (!old && hover) {
    if (enabled && visible != 0) onEnter(this);
    UpdateTooltip();
  }
  if (old != hover) Invalidate();
}

void ClickText::UpdateTooltip() {
  if (tooltipService == nullptr) return;
  const ToolTipIdentiy* self = this;
  if (tooltipService->Current() == self) {
    if (!hover || pressed) tooltipService->StopTip(self);
  } else if (hover && !pressed && enabled && visible != 0) {
    tooltipService->StartTip(self);
  }
}

void ClickText::SetFocused(bool f) {
  focused = f;
  if (f && !focusPicture) focusPicture = std::make_shared<FocusPic>(pictureColour, 1);
}

void ClickText::Disable() {
  // Both callbacks run while enabled is still true. Hover stays as it was; UpdateHover skips
  // onLeave for a disabled element, so it does not report the cursor's later exit a second time.
  if (hover) onLeave(this);
  if (pressed) {
    pressed = false;
    onRelease(this);
  }
  enabled = false;
  Invalidate();
}

void ClickText::ResetState() {
  // Both are called whatever the state, and before the flags are cleared, so the callbacks still
  // see the old hover and press.
  onLeave(this);
  onRelease(this);
  hover = false;
  pressed = false;
  Invalidate();
}

void ClickText::SetStyle(COLORREF textColour, COLORREF faceColour, int32_t style, bool outline, bool distinct,
                         uint8_t normalAlpha, uint8_t hotAlpha, uint8_t pressedAlpha) {
  colour = textColour;
  pictureColour = faceColour;
  const auto s = static_cast<int8_t>(style);
  // Without distinct, the normal and hot faces take pressedAlpha as well, so all three share one
  // alpha. The outline goes to the normal face alone.
  normalPicture = std::make_shared<DefaultButton>(distinct ? normalAlpha : pressedAlpha, faceColour, s, outline);
  hotPicture = std::make_shared<DefaultButton>(distinct ? hotAlpha : pressedAlpha, faceColour, s, false);
  pressedPicture = std::make_shared<DefaultButton>(pressedAlpha, faceColour, s, false);
  focusPicture = std::make_shared<FocusPic>(faceColour, 1);
}

void ClickText::SetButtonStyle(COLORREF textColour, COLORREF faceColour, bool outline) {
  SetStyle(textColour, faceColour, GetUIStyle() < 3 ? 0 : 7, outline, true, 115, 165, 100);
}

void ClickText::SetDefaultButtonStyle(COLORREF textColour, COLORREF faceColour) {
  if (GetUIStyle() >= 3) {
    SetStyle(textColour, faceColour, 7, false, true, 115, 165, 100);
    return;
  }
  colour = textColour;
  pictureColour = faceColour;
  normalPicture = std::make_shared<SolidButton>(115, faceColour);
  hotPicture = std::make_shared<SolidButton>(165, faceColour);
  pressedPicture = std::make_shared<SolidButton>(100, faceColour);
  focusPicture = std::make_shared<FocusPic>(faceColour, 1);
}

SIZE ClickText::MeasureString(std::string_view s) const {
  thread_local TextMeasurer measurer(RECT{});
  return measurer.GetTextExtent(s, font);
}

void ClickText::AttachTo(WindowService* s) {
  if (service != nullptr) Detach();
  auto self = shared_from_this();  // throws std::bad_weak_ptr when not owned by a shared_ptr
  if (s == nullptr) return;
  service = s;
  s->AddElement(self);
  // The aliasing constructor shares ownership with self but points at the IMouseHandler base, so a
  // copy kept as a handler holds the whole element alive.
  s->AddMouseHandler(std::shared_ptr<IMouseHandler>(self, static_cast<IMouseHandler*>(this)));
}

void ClickText::Detach() {
  if (service == nullptr) return;
  // This reference keeps the element alive until service is cleared below, even if the service
  // held the last other one.
  auto self = shared_from_this();
  service->RemoveElement(self);
  service->RemoveMouseHandler(std::shared_ptr<IMouseHandler>(self, static_cast<IMouseHandler*>(this)));
  service = nullptr;
}

void ClickText::SetPlacement(RECT r) {
  SetRect(r, service != nullptr ? service->LastPoint() : POINT{0, 0});
  if (service != nullptr) service->Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

void ClickText::SetVisible(bool v) {
  // The callbacks run while the element still counts as visible. Hover is not cleared here:
  // HitTest fails for a hidden element, so the next UpdateHover drops it without another onLeave.
  if (!v) {
    if (hover) onLeave(this);
    if (pressed) {
      pressed = false;
      onRelease(this);
    }
  }
  visible = v ? 1 : 0;
  Invalidate();
}

bool ClickText::OnMouseMove(uint32_t, POINT p) {
  UpdateHover(p);
  return false;
}

bool ClickText::OnLButtonDown(uint32_t, POINT p) {
  UpdateHover(p);
  if (!(hover && enabled && visible != 0)) return Invalidate();
  pressed = true;
  return onPress(this);
}

bool ClickText::OnLButtonUp(uint32_t, POINT p) {
  UpdateHover(p);
  const bool wasPressed = pressed;
  pressed = false;
  UpdateTooltip();
  if (hover) {
    if (!enabled) return Invalidate();
    if (visible != 0) {
      // With requirePress, a button pressed elsewhere and released here is no click. A click is
      // reported in place of onRelease, which serves releases outside the element and does not ask
      // where the press began.
      if (requirePress && !wasPressed) return Invalidate();
      return onClick(this);
    }
  }
  if (enabled && visible != 0)
    onRelease(this);
  else
    Invalidate();
  return false;
}

bool ClickText::OnRButtonDown(uint32_t, POINT p) {
  UpdateHover(p);
  // A right press cancels a left one without onRelease; with requirePress set, the left release
  // that follows is then no click.
  pressed = false;
  if (!(hover && enabled && visible != 0)) return Invalidate();
  return onRightPress(this);
}

bool ClickText::OnRButtonUp(uint32_t, POINT p) {
  UpdateHover(p);
  return Invalidate();
}

void ClickText::OnMouseLeave() {
  if (!hover) return;
  // Pressed is kept, so IsTracking still holds for an enabled, visible element whose button is
  // down. Repainting is left to onLeave.
  hover = false;
  onLeave(this);
  UpdateTooltip();
}

void ClickText::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  // A picture is made at the element's size when it is first drawn: the hot, pressed and
  // focus faces of most elements are never shown between two changes of their style.
  const auto shown = [this](const Picture& p) -> const Picture& {
    if (p && (p->GetWidth() != width || p->GetHeight() != height)) p->Make(width, height);
    return p;
  };
  // A press dragged off the element shows the normal face, as does a disabled element under the
  // cursor.
  const Picture& face = hover && pressed ? pressedPicture : hover && enabled ? hotPicture : normalPicture;
  const BitsView view = canvas.GetView();
  if (face) shown(face)->ApplyWhole(view, x, y);
  if (enabled && focused && focusPicture) shown(focusPicture)->ApplyWhole(view, x, y);
  if (image) shown(image)->ApplyWhole(view, x, y);
  // Filled after the pictures, so a background colour covers them within the overlap; the text
  // comes last to stay on top.
  if (background) view.FillRect(overlap, GraphicsUnits::ToArgb(*background));
  DrawTextPart(canvas, colour, POINT{0, 0});
}

StandardButton::StandardButton(WindowService* s, std::string_view t, RECT r, ClickText::Callback click,
                               COLORREF text, COLORREF face)
    : textColour(text), faceColour(face) {
  clickText = std::make_shared<ClickText>(t, r, StandardButtonFont(), text, std::move(click));
  if (GetUIStyle() < 3)
    clickText->SetStyle(text, face, 8, false, true, 255, 200, 155);
  else
    clickText->SetStyle(text, face, 7, false, true, 200, 240, 155);
  clickText->AttachTo(s);
}

StandardButton::~StandardButton() {
  // Detach calls shared_from_this, so it must come before the reset, while a shared_ptr still owns
  // the element.
  clickText->Detach();
  clickText.reset();
}

void ClickTextHighlighter::SetHighlighted(bool on) {
  if (on) {
    clickText->colour = highlightColour;
    clickText->enabled = true;
    clickText->Invalidate();
    return;
  }
  // Dimmed means 0.6 of the normal colour and 0.4 of the highlight. It is set first because
  // Disable requests the repaint.
  clickText->colour = InterpolateColor(0.6, normalColour, highlightColour);
  clickText->Disable();
}

// With w = 0.6, a channel of 200 in a and 100 in b gives 120 + 40 = 160. A weight outside 0 to 1
// can wrap: w = 1.5 with 255 and 0 gives 383, kept as 127. The top byte of the result stays 0.
COLORREF InterpolateColor(double w, COLORREF a, COLORREF b) {
  COLORREF out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = w * ((a >> shift) & 0xFF) + (1 - w) * ((b >> shift) & 0xFF);
    // x is not clamped: the truncated value keeps its low 8 bits.
    out |= (static_cast<COLORREF>(static_cast<int64_t>(v + 0.5)) & 0xFF) << shift;
  }
  return out;
}

}  // namespace nbui::draw
