#pragma once
// Placement of a drawn element in a window service.
#include "platform/core/WinTypes.h"

namespace nbui::draw {

class WindowService;

class IWindowElement {
 public:
  virtual void AttachTo(WindowService* service) = 0;
  virtual void Detach() = 0;
  virtual void SetPlacement(plat::RECT r) = 0;
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IWindowElement() = default;
};

}  // namespace nbui::draw
