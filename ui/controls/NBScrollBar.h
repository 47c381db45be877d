#pragma once
// The program's drawn scroll bar: a scroll-bar control whose range, page and position stay
// in the control while the bar paints itself (two arrow buttons and a thumb as pictures, a
// flat track) and turns presses into WM_VSCROLL / WM_HSCROLL codes posted to its parent.
// The parent sets the new position itself; the bar never moves on its own. A held press
// repeats at once, after 0.5 s and then every 50 ms (the window's timer 1).
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/gui/CommonControls.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ScrollBarButton.h"

namespace nbui::controls {

class NBScrollBar;

class NBScrollBarImpl {
 public:
  // variant 0: the menu look; any other: the grid look.
  NBScrollBarImpl(NBScrollBar* owner, int32_t variant);

  enum Part { kButton1, kButton2, kThumb, kPageBefore, kPageAfter, kPartCount };

  NBScrollBar* owner;
  COLORREF arrowColor, disabledArrowColor, shadeColor1, shadeColor2, faceColor, trackColor;
  uint8_t pressedGrey = 0, normalGrey = 0, hoverGrey = 0;
  std::shared_ptr<nbui::draw::ScrollBarButton> button1Picture, button2Picture, thumbPicture;
  plat::RECT barRect{};
  int32_t buttonLength = 0, trackLength = 0, thumbLength = 0;
  bool vertical = true;
  bool button1Enabled = false, button2Enabled = false;
  int32_t thumbPos = 0;
  int32_t dragOffset = 0;
  std::array<bool, kPartCount> pressed{};
  std::array<bool, 3> hover{};  // button 1, button 2, thumb
  bool trackingLeave = false;
  plat::TRACKMOUSEEVENT leaveRequest{};
  std::array<plat::RECT, kPartCount> rects{};  // button 1, button 2, thumb, page before, page after
  bool repeating = false;
  bool firstRepeat = false;
  int32_t variant;

  // Grey levels of the current UI style, then the three pictures in its look.
  void MakePictures();
  // Runs one step of a held press (see the .cpp).
  void SinglePress();
};

class NBScrollBar : public plat::CScrollBar {
 public:
  static constexpr UINT_PTR kRepeatTimer = 1;
  static constexpr UINT kFirstRepeatMs = 500;
  static constexpr UINT kRepeatMs = 50;

  explicit NBScrollBar(int32_t variant = 1);
  ~NBScrollBar() override;

  void SetAllColors(COLORREF face, COLORREF shade1, COLORREF shade2, COLORREF track, COLORREF arrow,
                    COLORREF disabledArrow);
  void SetColors(COLORREF track, COLORREF face);
  // The grey levels and pictures of the current UI style; relays out, does not repaint.
  void ApplyStyle();
  // Measures the bar and its parts and makes again the pictures that changed.
  void Relayout();

  // Thumb pixels to a position and back, with the current range and lengths.
  int PositionFromThumb() const;
  int32_t ThumbFromPosition(int position) const;
  // Draws the track and the parts meeting `update` into a canvas over the client area.
  void PaintInto(nbui::draw::Canvas& canvas, const plat::RECT& update) const;

  NBScrollBarImpl& State() { return *impl_; }
  const NBScrollBarImpl& State() const { return *impl_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class NBScrollBarImpl;
  void Post(UINT code, int position = 0);
  void OnPaint();
  void OnMouseMove(UINT flags, plat::POINT pt);
  void OnLButtonDown(plat::POINT pt);
  void OnLButtonUp(plat::POINT pt);
  void SetPressedFrom(plat::POINT pt);
  void StartRepeat(UINT ms);
  void StopRepeat();
  plat::SCROLLINFO Info() const;
  int32_t Coordinate(plat::POINT pt) const { return impl_->vertical ? pt.y : pt.x; }

  std::unique_ptr<NBScrollBarImpl> impl_;
};

}  // namespace nbui::controls
