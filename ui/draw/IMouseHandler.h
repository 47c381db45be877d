#pragma once
// The mouse interface of drawn elements, layers and drawn controls. Points are window
// coordinates of the host window (non-client area included); flags are MK_* bits. A handler
// that does not care about an event answers false and does nothing.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace nbui::draw {

class IMouseHandler {
 public:
  virtual ~IMouseHandler() = default;
  virtual bool OnMouseMove(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnLButtonDblClk(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnLButtonDown(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnLButtonUp(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnRButtonDblClk(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnRButtonDown(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnRButtonUp(uint32_t flags, plat::POINT p) { return false; }
  virtual bool OnMouseWheel(uint32_t flags, int16_t delta, plat::POINT p) { return false; }
  virtual void OnActivate(uint32_t flags, bool active, plat::POINT p) {}
  virtual void OnMouseLeave() {}
  // True when p is over the handler.
  virtual bool HitTest(plat::POINT p) { return false; }
  // True while the handler follows the mouse and must see every event, wherever it is.
  virtual bool IsTracking() { return false; }
};

}  // namespace nbui::draw
