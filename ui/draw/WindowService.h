#pragma once
// The drawing service of a window: its drawn elements (painted in order on top of the
// window's content), its mouse handlers (offered the window's mouse messages) and a way to
// run calls on the window's thread. Services form a tree; a parent offers each mouse
// event to its children first.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/WinTypes.h"
#include "runtime/Strand.h"
#include "ui/draw/IMouseHandler.h"

class DisplayElement;

namespace OffDrawGraphics {

class Canvas;

enum class MouseEvent {
  Move, LButtonDblClk, LButtonDown, LButtonUp, RButtonDblClk, RButtonDown, RButtonUp, Leave,
};

class WindowService {
 public:
  // strand: the thread the service's calls run on (empty: the user-interface thread).
  explicit WindowService(WindowService* parent = nullptr, StrandPtr strand = {});
  virtual ~WindowService();
  WindowService(const WindowService&) = delete;
  WindowService& operator=(const WindowService&) = delete;

  virtual void AddElement(std::shared_ptr<DisplayElement> element);
  virtual void RemoveElement(const DisplayElement* element);
  virtual void ClearElements();
  virtual void ForEachElement(Canvas& canvas);
  // Invalidates a rectangle of the host window; without a window nothing happens.
  virtual void Invalidate(RECT r);
  // The host window's client rectangle; all zero without a window.
  virtual RECT GetClientRect();

  void AddMouseHandler(std::shared_ptr<IMouseHandler> handler);
  void RemoveMouseHandler(const std::shared_ptr<IMouseHandler>& handler);
  void IndexMouseHandler(IMouseHandler* handler);
  void UnindexMouseHandler(IMouseHandler* handler);

  // Offers a mouse event to the children, then to the handlers: a tracking handler always
  // gets it; of the others, those under the point up to the first that handles it.
  bool DispatchMouse(MouseEvent event, uint32_t flags, POINT p);
  bool DispatchWheel(uint32_t flags, int16_t delta, POINT p);

  // Runs fn on the service's thread after delay 100-ns ticks (0: at once, never inline).
  virtual void Post(std::function<void()> fn, int64_t delay = 0);

  POINT LastPoint() const { return lastPoint_; }
  WindowService* Parent() const { return parent_; }
  const StrandPtr& GetStrand() const { return strand_; }
  size_t ElementCount() const { return elements_.size(); }

 private:
  std::vector<std::shared_ptr<DisplayElement>> elements_;
  std::vector<std::shared_ptr<IMouseHandler>> owners_;
  std::vector<IMouseHandler*> order_;
  std::vector<WindowService*> children_;
  WindowService* parent_ = nullptr;
  StrandPtr strand_;
  POINT lastPoint_{-1, -1};
  uint32_t lastFlags_ = 0;
};

}  // namespace OffDrawGraphics
