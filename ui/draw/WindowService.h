#pragma once
// The meeting point of a window and the drawn elements inside it: keeps the elements and
// paints them, keeps the mouse handlers and routes the window's mouse messages to them
// (with leave tracking), answers non-client hit tests, passes activation on, and forwards
// every pre-translated message to the services attached to it on their own threads.
// Services form a tree; a parent offers each message to its children first.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/IMouseHandler.h"
#include "ui/draw/WindowServiceHost.h"

namespace nbui::draw {

class DisplayElement;

}  // namespace nbui::draw
namespace nbrt {
class ObserverQueue;
}  // namespace nbrt
namespace nbui::draw::UIMessages {
struct WindowPlace;
}

namespace nbui::draw {

class Canvas;
class WindowServiceImpl;

// The current key and button state as MK_* bits. The window layer installs its source;
// without one no key is down.
uint32_t GetMouseKeyFlags();
void SetMouseKeyFlagsSource(std::function<uint32_t()> source);

class WindowService {
 public:
  // host may be null. queue: the observer queue the service's calls run on; null binds it
  // to the calling thread's current strand (the user-interface thread for windows).
  WindowService(WindowServiceHost* host, WindowService* parent, std::shared_ptr<nbrt::ObserverQueue> queue);
  virtual ~WindowService();
  WindowService(const WindowService&) = delete;
  WindowService& operator=(const WindowService&) = delete;

  virtual void AddElement(const std::shared_ptr<nbui::draw::DisplayElement>& element);
  virtual void RemoveElement(const std::shared_ptr<nbui::draw::DisplayElement>& element);
  virtual void ClearElements();
  virtual void ForEachElement(Canvas& canvas);
  // The elements in drawing order.
  const std::vector<std::shared_ptr<nbui::draw::DisplayElement>>& Elements() const;
  // Normalises the rectangle and invalidates it in the host window without erasing.
  virtual void Invalidate(plat::POINT a, plat::POINT b);
  // The host's client rectangle; zeros without a host or handle.
  virtual plat::RECT GetClientRect();

  void AddMouseHandler(std::shared_ptr<IMouseHandler> handler);
  void RemoveMouseHandler(std::shared_ptr<IMouseHandler> handler);
  // Registration without ownership: the caller removes the handler before it dies.
  void IndexMouseHandler(IMouseHandler* handler);
  void UnindexMouseHandler(IMouseHandler* handler);

  // Called first in the window's message pre-translation; true ends the message there.
  bool HandleMessage(const plat::MSG& msg);
  // A message forwarded by the observed service, with the window's place as the window's
  // thread read it (this service may run on another thread).
  bool HandleForwardedMessage(const plat::MSG& msg, const nbui::draw::UIMessages::WindowPlace& place);
  // True when p (window coordinates) is over a handler of this service or of a child.
  bool NcHitTest(plat::POINT p);
  void SetActiveState(bool active);

  // Runs fn on the service's thread; delay in 100-ns ticks.
  void Post(std::function<void()> fn, int64_t delay = 0);
  // A function callable from any thread that runs fn with its arguments on the service's
  // thread; dropped once the service is gone.
  template <class... Args, class F>
  std::function<void(Args...)> WindowCall(F fn) {
    auto post = PostHandle();
    return [post, fn](Args... args) {
      post([fn, tup = std::make_tuple(std::move(args)...)]() mutable { std::apply(fn, std::move(tup)); });
    };
  }

  // Every message this service pre-translates is handed to observer's HandleMessage on
  // observer's own thread (directly when that is the calling thread). The attachment ends
  // with DetachObserver or when either service is destroyed (both on the thread of the
  // observed service: an observer that dies elsewhere is detached by its owner first).
  void AttachObserver(WindowService& observer);
  void DetachObserver(WindowService& observer);

  // The observer queue the service's calls run on.
  const std::shared_ptr<nbrt::ObserverQueue>& Queue() const;
  // The window this service serves (null for none).
  WindowServiceHost* GetHost() const;
  plat::POINT LastPoint() const;
  uint32_t LastFlags() const;
  WindowService* Parent() const;
  bool IsTrackingLeave() const;

 private:
  // given: the window's place as the window's thread read it, for a forwarded message.
  bool HandleMessageAt(const plat::MSG& msg, const nbui::draw::UIMessages::WindowPlace* given);
  std::function<void(std::function<void()>)> PostHandle();
  WindowServiceImpl* impl_;
};

}  // namespace nbui::draw
