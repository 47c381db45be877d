#pragma once
// Mouse input of a drawn element. Points are window coordinates of the host window;
// flags are MK_* bits. A handler that does not care answers false and does nothing.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace OffDrawGraphics {

class IMouseHandler {
 public:
  virtual bool OnMouseMove(uint32_t flags, POINT p) = 0;
  virtual bool OnLButtonDblClk(uint32_t flags, POINT p) = 0;
  virtual bool OnLButtonDown(uint32_t flags, POINT p) = 0;
  virtual bool OnLButtonUp(uint32_t flags, POINT p) = 0;
  virtual bool OnRButtonDblClk(uint32_t flags, POINT p) = 0;
  virtual bool OnRButtonDown(uint32_t flags, POINT p) = 0;
  virtual bool OnRButtonUp(uint32_t flags, POINT p) = 0;
  virtual bool OnMouseWheel(uint32_t flags, int16_t delta, POINT p) = 0;
  virtual void OnActivate(uint32_t flags, bool active, POINT p) = 0;
  virtual void OnMouseLeave() = 0;
  virtual bool HitTest(POINT p) = 0;
  // True while the handler follows the mouse and must see every event wherever it is.
  virtual bool IsTracking() = 0;

 protected:
  ~IMouseHandler() = default;
};

}  // namespace OffDrawGraphics
