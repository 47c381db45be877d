#include "ui/controls/NBScrollBar.h"

#include <algorithm>
#include <array>

#include "platform/gui/DC.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/draw/UIStyle.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CDC;
using plat::CPaintDC;
using plat::CScrollBar;
using plat::CWnd;
using plat::GetCapture;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SBM_SETPOS;
using plat::SBM_SETSCROLLINFO;
using plat::SBS_VERT;
using plat::SB_LINEDOWN;
using plat::SB_LINELEFT;
using plat::SB_LINERIGHT;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SCROLLINFO;
using plat::SIF_ALL;
using plat::TrackMouseEvent;

using nbui::draw::GetUIStyle;
using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {

constexpr COLORREF kScrollBarHighlight = 0xC8FFC8;

}  // namespace

// ---- state

NBScrollBarImpl::NBScrollBarImpl(NBScrollBar* owner, int32_t variant) : owner(owner), variant(variant) {
  if (variant == 0) {
    arrowColor = 0x788C78;
    disabledArrowColor = 0x485A48;
    shadeColor1 = 0xB4E1B4;
    shadeColor2 = 0xB4E1B4;
    faceColor = 0xC8FAC8;
    trackColor = 0x485A48;
  } else {
    arrowColor = 0x000000;
    disabledArrowColor = 0x414141;
    shadeColor1 = 0xB8B8B8;
    shadeColor2 = 0x414141;
    faceColor = 0xBEBEBE;
    trackColor = 0x708070;
  }
  MakePictures();
}

void NBScrollBarImpl::MakePictures() {
  if (GetUIStyle() < 3) {
    pressedGrey = 135, normalGrey = 165, hoverGrey = 192;
  } else {
    pressedGrey = 210, normalGrey = 190, hoverGrey = 255;
  }
  const double dpi = GetScreenDpi();
  const double radius = 1.75 * dpi / 96, border = 0.875 * dpi / 96;
  button1Picture = nbui::draw::MakeScrollBarButtonWithArrow(normalGrey, kScrollBarHighlight, shadeColor1, shadeColor2,
                                                                 arrowColor, radius, border);
  button2Picture = nbui::draw::MakeScrollBarButtonWithArrow(normalGrey, kScrollBarHighlight, shadeColor1, shadeColor2,
                                                                 arrowColor, radius, border);
  thumbPicture = nbui::draw::MakeScrollBarButton(normalGrey, radius, kScrollBarHighlight, shadeColor1, shadeColor2, border);
  // New pictures are drawn at the next relayout whatever their rectangles.
  barRect = RECT{};
}

void NBScrollBarImpl::SinglePress() {
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return;
  if (firstRepeat) {
    owner->StartRepeat(NBScrollBar::kRepeatMs);
    firstRepeat = false;
  }
  // Vertical: line up, line down, page up, page down. Horizontal: button 1 is on the right.
  const bool v = vertical;
  if (pressed[kButton1]) owner->Post(v ? SB_LINEUP : SB_LINERIGHT);
  else if (pressed[kButton2]) owner->Post(v ? SB_LINEDOWN : SB_LINELEFT);
  else if (pressed[kPageBefore]) owner->Post(SB_PAGEUP);
  else if (pressed[kPageAfter]) owner->Post(SB_PAGEDOWN);
}

// ---- window

NBScrollBar::NBScrollBar(int32_t variant) : impl_(std::make_unique<NBScrollBarImpl>(this, variant)) {}

NBScrollBar::~NBScrollBar() {
  impl_->owner = nullptr;
  if (GetSafeHwnd()) DestroyWindow();
}

void NBScrollBar::SetAllColors(COLORREF face, COLORREF shade1, COLORREF shade2, COLORREF track, COLORREF arrow,
                               COLORREF disabledArrow) {
  auto& s = *impl_;
  s.faceColor = face;
  s.shadeColor1 = shade1;
  s.shadeColor2 = shade2;
  s.trackColor = track;
  s.arrowColor = arrow;
  s.disabledArrowColor = disabledArrow;
  if (!GetSafeHwnd()) return;
  Relayout();
  Invalidate(FALSE);
}

void NBScrollBar::SetColors(COLORREF track, COLORREF face) {
  impl_->trackColor = track;
  impl_->faceColor = face;
  if (!GetSafeHwnd()) return;
  Relayout();
  Invalidate(FALSE);
}

void NBScrollBar::ApplyStyle() {
  impl_->MakePictures();
  Relayout();
}

SCROLLINFO NBScrollBar::Info() const {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  GetScrollInfo(&si, SIF_ALL);
  return si;
}

void NBScrollBar::Relayout() {
  auto& s = *impl_;
  if (!GetSafeHwnd()) return;
  RECT bar{};
  GetWindowRect(&bar);
  const SCROLLINFO si = Info();
  using nbui::draw::ScrollBarButton;
  ScrollBarButton* pictures[3] = {s.button1Picture.get(), s.button2Picture.get(), s.thumbPicture.get()};
  bool dirty[3] = {false, false, false};
  const auto allDirty = [&] { dirty[0] = dirty[1] = dirty[2] = true; };

  const bool vertical = (GetStyle() & SBS_VERT) != 0;
  if (vertical != s.vertical) {
    s.vertical = vertical;
    allDirty();
  }
  // Shapes: the frame kind by look and orientation, then the arrow directions.
  const bool menu = s.variant == 0;
  const uint8_t frame = vertical ? (menu ? 1 : 3) : (menu ? 2 : 0);
  const uint8_t arrows[3] = {static_cast<uint8_t>(vertical ? 0 : 1), static_cast<uint8_t>(vertical ? 2 : 3), 0};
  for (int i = 0; i < 3; ++i)
    if (pictures[i]->SetDirection(frame, arrows[i], vertical ? 1 : 0)) dirty[i] = true;

  // Enabled states.
  const bool atStart = si.nPos <= si.nMin;
  const bool atEnd = static_cast<int64_t>(si.nPos) >= static_cast<int64_t>(si.nMax) - static_cast<int64_t>(si.nPage);
  const bool enabled1 = vertical ? !atStart : !atEnd, enabled2 = vertical ? !atEnd : !atStart;
  if (enabled1 != s.button1Enabled) s.button1Enabled = enabled1, dirty[0] = true;
  if (enabled2 != s.button2Enabled) s.button2Enabled = enabled2, dirty[1] = true;

  // Grey levels and colours.
  const auto grey = [&](bool enabled, bool pressed, bool hovered) {
    if (!enabled) return s.normalGrey;
    return pressed ? s.pressedGrey : hovered ? s.hoverGrey : s.normalGrey;
  };
  const bool enabled[3] = {s.button1Enabled, s.button2Enabled, true};
  for (int i = 0; i < 3; ++i) {
    const COLORREF arrow = i == 2 ? 0 : enabled[i] ? s.arrowColor : s.disabledArrowColor;
    if (pictures[i]->SetAppearance(grey(enabled[i], s.pressed[i], s.hover[i]), s.hover[i], arrow, s.faceColor,
                                   s.shadeColor1, s.shadeColor2))
      dirty[i] = true;
  }

  // Lengths.
  if (!ctl::SameRect(bar, s.barRect)) {
    s.barRect = bar;
    allDirty();
  }
  const int32_t w = bar.right - bar.left, h = bar.bottom - bar.top;
  const int32_t thickness = vertical ? w : h, length = vertical ? h : w;
  const int32_t buttonLength = (4 * thickness) / 5;
  if (buttonLength != s.buttonLength) {
    s.buttonLength = buttonLength;
    allDirty();
  }
  s.thumbPos = std::max(s.thumbPos, buttonLength);
  s.trackLength = std::max(0, length - 2 * buttonLength);
  const uint64_t span = static_cast<uint64_t>(std::max<int64_t>(1, static_cast<int64_t>(si.nMax) - si.nMin));
  const auto byPage = static_cast<int64_t>(static_cast<uint64_t>(s.trackLength) * si.nPage / span);
  const auto thumbLength =
      static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(buttonLength, byPage), s.trackLength / 2));
  if (thumbLength != s.thumbLength) {
    s.thumbLength = thumbLength;
    dirty[2] = true;
  }

  // Rectangles in client coordinates.
  std::array<RECT, NBScrollBarImpl::kPartCount> r{};
  const int32_t bl = buttonLength, tp = s.thumbPos, tl = s.thumbLength;
  if (vertical) {
    r[0] = {0, 0, w, bl};
    r[1] = {0, h - bl, w, h};
    r[2] = {0, tp, w, tp + tl};
    r[3] = {0, r[0].bottom, w, r[2].top};
    r[4] = {0, r[2].bottom, w, r[1].top};
    for (int i : {3, 4}) r[i].bottom = std::max(r[i].bottom, r[i].top);
  } else {
    const int32_t left1 = std::max(0, w - bl);
    r[0] = {left1, 0, left1 + bl, h};
    r[1] = {0, 0, bl, h};
    r[2] = {tp, 0, tp + tl, h};
    r[3] = {r[1].right, 0, r[2].left, h};
    r[4] = {r[2].right, 0, r[0].left, h};
    for (int i : {3, 4}) r[i].right = std::max(r[i].right, r[i].left);
  }
  // A picture is made for its size alone: a part that only moved (the thumb at a new position)
  // keeps it.
  for (int i = 0; i < 3; ++i)
    if (r[i].right - r[i].left != s.rects[i].right - s.rects[i].left ||
        r[i].bottom - r[i].top != s.rects[i].bottom - s.rects[i].top)
      dirty[i] = true;
  s.rects = r;

  for (int i = 0; i < 3; ++i)
    if (dirty[i]) pictures[i]->Make(r[i].right - r[i].left, r[i].bottom - r[i].top);
}

int NBScrollBar::PositionFromThumb() const {
  const auto& s = *impl_;
  const SCROLLINFO si = Info();
  const int64_t range = static_cast<int64_t>(si.nMax) - std::max<int64_t>(0, static_cast<int64_t>(si.nPage) - 1) - si.nMin;
  const int64_t travel = s.trackLength - s.thumbLength;
  if (travel <= 0) return si.nPos;
  // Rounded to the nearest position, so a position's own thumb offset maps back to it.
  return static_cast<int>(si.nMin + (static_cast<int64_t>(s.thumbPos - s.buttonLength) * range * 2 + travel) /
                                        (travel * 2));
}

int32_t NBScrollBar::ThumbFromPosition(int position) const {
  const auto& s = *impl_;
  const SCROLLINFO si = Info();
  const int64_t range = static_cast<int64_t>(si.nMax) - std::max<int64_t>(0, static_cast<int64_t>(si.nPage) - 1) - si.nMin;
  return static_cast<int32_t>(s.buttonLength + (static_cast<int64_t>(position) - si.nMin) *
                                                   (s.trackLength - s.thumbLength) / std::max<int64_t>(1, range));
}

void NBScrollBar::Post(UINT code, int position) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  const UINT message = impl_->vertical ? WM_VSCROLL : WM_HSCROLL;
  parent->PostMessage(message, MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(m_hWnd));
}

void NBScrollBar::StartRepeat(UINT ms) {
  SetTimer(kRepeatTimer, ms);
  impl_->repeating = true;
}

void NBScrollBar::StopRepeat() {
  if (impl_->repeating) KillTimer(kRepeatTimer);
  impl_->repeating = false;
  impl_->firstRepeat = false;
}

void NBScrollBar::PaintInto(nbui::draw::Canvas& canvas, const RECT& update) const {
  const auto& s = *impl_;
  canvas.GetView().FillRect(update, GraphicsUnits::ToArgb(s.trackColor));
  const nbui::draw::ScrollBarButton* pictures[3] = {s.button1Picture.get(), s.button2Picture.get(),
                                                         s.thumbPicture.get()};
  for (int i = 0; i < 3; ++i) {
    const RECT& r = s.rects[i];
    if (!ctl::RectsMeet(r, update)) continue;
    const RECT part{std::max(r.left, update.left), std::max(r.top, update.top), std::min(r.right, update.right),
                    std::min(r.bottom, update.bottom)};
    pictures[i]->Apply(canvas.GetView(), part.left, part.top,
                       RECT{part.left - r.left, part.top - r.top, part.right - r.left, part.bottom - r.top});
  }
}

void NBScrollBar::OnPaint() {
  CPaintDC dc(this);
  const RECT update = dc.m_ps.rcPaint;
  if (update.right <= update.left || update.bottom <= update.top) return;
  RECT client{};
  GetClientRect(&client);
  nbui::draw::Canvas canvas(update, client);
  PaintInto(canvas, update);
  if (CDC* src = canvas.GetHdc())
    dc.BitBlt(update.left, update.top, update.right - update.left, update.bottom - update.top, src, update.left,
              update.top, SRCCOPY);
}

void NBScrollBar::SetPressedFrom(POINT pt) {
  for (int i = 0; i < NBScrollBarImpl::kPartCount; ++i) impl_->pressed[i] = ctl::InRect(impl_->rects[i], pt);
}

void NBScrollBar::OnMouseMove(UINT flags, POINT pt) {
  auto& s = *impl_;
  if (!s.trackingLeave) {
    s.leaveRequest.dwFlags = TME_LEAVE;
    s.leaveRequest.hwndTrack = m_hWnd;
    s.trackingLeave = TrackMouseEvent(&s.leaveRequest) != FALSE;
  }
  for (int i = 0; i < 3; ++i) s.hover[i] = ctl::InRect(s.rects[i], pt);
  if (GetCapture() == this) {
    const RECT& bar = s.barRect;
    const int32_t length = s.vertical ? bar.bottom - bar.top : bar.right - bar.left;
    s.thumbPos = std::min(std::max(Coordinate(pt) - s.dragOffset, s.buttonLength),
                          length - s.buttonLength - s.thumbLength);
    if (s.trackLength > s.thumbLength) Post(SB_THUMBTRACK, PositionFromThumb());
  } else if (flags & MK_LBUTTON) {
    // A held press acts only while the pointer is over its part.
    SetPressedFrom(pt);
  }
  Relayout();
  Invalidate(FALSE);
}

void NBScrollBar::OnLButtonDown(POINT pt) {
  auto& s = *impl_;
  SetPressedFrom(pt);
  if (s.pressed[NBScrollBarImpl::kThumb]) {
    SetCapture();
    s.dragOffset = Coordinate(pt) - s.thumbPos;
  } else {
    s.firstRepeat = false;
    s.SinglePress();
    s.firstRepeat = true;
    StartRepeat(kFirstRepeatMs);
  }
  Relayout();
  Invalidate(FALSE);
}

void NBScrollBar::OnLButtonUp(POINT pt) {
  auto& s = *impl_;
  const bool captured = GetCapture() == this;
  if (captured) ReleaseCapture();
  StopRepeat();
  if ((captured || ctl::InRect(s.rects[NBScrollBarImpl::kThumb], pt)) && s.trackLength > s.thumbLength)
    Post(SB_THUMBPOSITION, PositionFromThumb());
  s.pressed[NBScrollBarImpl::kButton1] = s.pressed[NBScrollBarImpl::kButton2] = s.pressed[NBScrollBarImpl::kThumb] =
      false;
  Relayout();
  Invalidate(FALSE);
}

LRESULT NBScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
      Relayout();
      return result;
    }
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(ctl::PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(ctl::PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), ctl::PointOf(lParam));
      return 0;
    case WM_MOUSELEAVE:
      impl_->trackingLeave = false;
      impl_->hover = {};
      Relayout();
      Invalidate(FALSE);
      return 0;
    case WM_SIZE:
      Relayout();
      Invalidate(FALSE);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) {
        impl_->SinglePress();
        return 0;
      }
      break;
    case SBM_SETPOS:
    case SBM_SETSCROLLINFO: {
      // The control keeps the values but never draws itself: the redraw flag is dropped.
      const auto drawn = [this] {
        const SCROLLINFO si = Info();
        const auto& s = *impl_;
        return std::array<int64_t, 8>{si.nMin, si.nMax, si.nPage, si.nPos,
                                      s.buttonLength, s.trackLength, s.thumbLength, s.thumbPos};
      };
      const auto before = drawn();
      const LRESULT result = message == SBM_SETPOS ? CScrollBar::WindowProc(message, wParam, FALSE)
                                                   : CScrollBar::WindowProc(message, FALSE, lParam);
      if (GetCapture() != this) {
        // The position as the control kept it (clamped to the range), with the new page.
        Relayout();
        impl_->thumbPos = ThumbFromPosition(Info().nPos);
        Relayout();
        // The same values again (a window's every layout pass sets them) repaint nothing.
        if (drawn() != before) Invalidate(FALSE);
      }
      return result;
    }
    default:
      break;
  }
  return CScrollBar::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
