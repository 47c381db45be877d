#pragma once
// The shaded push button of the settings pages and dialogs: an owner-drawn button whose face
// is a grey shade (a bump, brightest across the middle) with a fine grain, tinted with a
// colour, brighter while the mouse is over it and darker while pressed. The pages set
// shade 7, granularity 4, highlight 30, colouring 28 and colour 0x30A030.
#include <cstdint>

#include "platform/gui/Button.h"
#include "platform/core/WinTypes.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class CShadeButtonST : public plat::CButton {
 public:
  // Shade kinds: 7 the hard bump (sharp ridge across the middle); any other kind a soft
  // bump. Granularity: the grain's strength (0 for none). Highlight: how much brighter the
  // face is under the mouse. Colouring: the share of colour in the face, 0 to 100.
  void SetShade(int shadeKind, int granularity = 8, int highlight = 10, int colouring = 0, COLORREF colour = 0);

  // The face's colour at (x, y) of a w by h face.
  COLORREF FaceColour(int x, int y, int w, int h, bool hot, bool pressed) const;
  // Face, frame and caption over rect.
  void PaintTo(nbui::draw::Canvas& canvas, const plat::RECT& rect, bool hot, bool pressed, bool disabled,
               bool focused) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  bool IsHot() const { return hot_; }

  int shadeKind = 0;
  int granularity = 0;
  int highlight = 0;
  int colouring = 0;
  COLORREF colour = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool hot_ = false;
};

}  // namespace nbui::controls
