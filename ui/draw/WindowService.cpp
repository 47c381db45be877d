#include "ui/draw/WindowService.h"

#include <algorithm>

#include "runtime/AppRuntime.h"
#include "runtime/WindowThreadPort.h"
#include "ui/draw/DisplayElement.h"

namespace OffDrawGraphics {

WindowService::WindowService(WindowService* parent, StrandPtr strand) : parent_(parent), strand_(std::move(strand)) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

WindowService::~WindowService() {
  for (WindowService* child : children_) child->parent_ = nullptr;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void WindowService::AddElement(std::shared_ptr<DisplayElement> element) {
  if (!element) return;
  for (const auto& e : elements_)
    if (e == element) return;
  elements_.push_back(std::move(element));
}

void WindowService::RemoveElement(const DisplayElement* element) {
  const auto it = std::find_if(elements_.begin(), elements_.end(), [&](const auto& e) { return e.get() == element; });
  if (it != elements_.end()) elements_.erase(it);
}

void WindowService::ClearElements() { elements_.clear(); }

void WindowService::ForEachElement(Canvas& canvas) {
  // A copy: an element may add or remove elements while it draws.
  const auto elements = elements_;
  for (const auto& e : elements) e->Draw(canvas);
}

void WindowService::Invalidate(RECT) {}

RECT WindowService::GetClientRect() { return RECT{}; }

void WindowService::AddMouseHandler(std::shared_ptr<IMouseHandler> handler) {
  if (!handler) return;
  IMouseHandler* raw = handler.get();
  if (std::find(owners_.begin(), owners_.end(), handler) == owners_.end()) owners_.push_back(std::move(handler));
  IndexMouseHandler(raw);
}

void WindowService::RemoveMouseHandler(const std::shared_ptr<IMouseHandler>& handler) {
  const auto it = std::find(owners_.begin(), owners_.end(), handler);
  if (it != owners_.end()) owners_.erase(it);
  UnindexMouseHandler(handler.get());
}

void WindowService::IndexMouseHandler(IMouseHandler* handler) {
  if (std::find(order_.begin(), order_.end(), handler) == order_.end()) order_.push_back(handler);
}

void WindowService::UnindexMouseHandler(IMouseHandler* handler) {
  order_.erase(std::remove(order_.begin(), order_.end(), handler), order_.end());
}

bool WindowService::DispatchMouse(MouseEvent event, uint32_t flags, POINT p) {
  const auto children = children_;
  for (WindowService* child : children) {
    if (child->DispatchMouse(event, flags, p)) {
      lastPoint_ = child->lastPoint_;
      lastFlags_ = child->lastFlags_;
      return true;
    }
  }
  if (event != MouseEvent::Leave) {
    lastPoint_ = p;
    lastFlags_ = flags;
  }
  // Copies keep every handler of this pass alive and let handlers (un)register meanwhile.
  const auto owners = owners_;
  const auto order = order_;
  if (event == MouseEvent::Leave) {
    for (IMouseHandler* h : order)
      if (h->IsTracking() && !h->HitTest(lastPoint_)) h->OnMouseLeave();
    return false;
  }
  bool handled = false;
  for (IMouseHandler* h : order) {
    if (!h->IsTracking() && (handled || !h->HitTest(p))) continue;
    bool r = false;
    switch (event) {
      case MouseEvent::Move: r = h->OnMouseMove(flags, p); break;
      case MouseEvent::LButtonDblClk: r = h->OnLButtonDblClk(flags, p); break;
      case MouseEvent::LButtonDown: r = h->OnLButtonDown(flags, p); break;
      case MouseEvent::LButtonUp: r = h->OnLButtonUp(flags, p); break;
      case MouseEvent::RButtonDblClk: r = h->OnRButtonDblClk(flags, p); break;
      case MouseEvent::RButtonDown: r = h->OnRButtonDown(flags, p); break;
      case MouseEvent::RButtonUp: r = h->OnRButtonUp(flags, p); break;
      case MouseEvent::Leave: break;
    }
    handled = handled || r;
  }
  return handled;
}

bool WindowService::DispatchWheel(uint32_t flags, int16_t delta, POINT p) {
  lastPoint_ = p;
  lastFlags_ = flags;
  const auto owners = owners_;
  const auto order = order_;
  bool handled = false;
  for (IMouseHandler* h : order) {
    if (!h->IsTracking() && (handled || !h->HitTest(p))) continue;
    handled = h->OnMouseWheel(flags, delta, p) || handled;
  }
  return handled;
}

void WindowService::Post(std::function<void()> fn, int64_t delay) {
  if (!strand_) strand_ = Strand::Create(AppRuntime::AppPort());
  strand_->Post(std::move(fn), delay);
}

}  // namespace OffDrawGraphics
