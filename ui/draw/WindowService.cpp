#include "ui/draw/WindowService.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/core/WinMessages.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/MemGroup.h"
#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/UIMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessageIn;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;

namespace UIMessages = nbui::draw::UIMessages;

using plat::MSG;
using plat::POINT;
using plat::RECT;

using nbrt::NBThread;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::MemGroup;

using nbrt::RectFromCorners;

namespace nbui::draw {

namespace {

std::mutex& KeySourceLock() {
  static std::mutex m;
  return m;
}
std::function<uint32_t()>& KeySource() {
  static std::function<uint32_t()> f;
  return f;
}

POINT Unpack(LPARAM lp) {
  return POINT{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))),
               static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp)))};
}

}  // namespace

uint32_t GetMouseKeyFlags() {
  std::function<uint32_t()> f;
  {
    std::lock_guard<std::mutex> lock(KeySourceLock());
    f = KeySource();
  }
  return f ? f() : 0;
}

void SetMouseKeyFlagsSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(KeySourceLock());
  KeySource() = std::move(source);
}

namespace {
MemGroup* MainThreadGroup() {
  NBThread* app = NBThread::ApplicationThread();
  return app && app->Group() ? app->Group().get() : AppRuntime::AppGroup().get();
}
}  // namespace

class WindowServiceImpl : public Observable, public Observer {
 public:
  WindowServiceImpl(WindowService* owner_, WindowServiceHost* host_, WindowService* parent_,
                    std::shared_ptr<ObserverQueue> queue)
      : Observable(queue), Observer(queue), host(host_), owner(owner_), parent(parent_) {}
  WindowServiceImpl(WindowService* owner_, WindowServiceHost* host_, WindowService* parent_)
      : host(host_), owner(owner_), parent(parent_) {}

  std::string GetName() const override { return "WindowServiceImpl"; }
  // The window's pre-translated messages, forwarded by the service this one observes.
  void HandleMessage(const Message* message) override {
    if (message == nullptr || message->type != UIMessages::MsgWindowThreadMessage::kType) return;
    const auto* forwarded = static_cast<const UIMessages::MsgWindowThreadMessage*>(message);
    owner->HandleForwardedMessage(forwarded->msg, forwarded->place);
  }

  struct Attached {
    attachment link;
    WindowService* service;
  };

  std::deque<IMouseHandler*> order;
  std::vector<std::shared_ptr<IMouseHandler>> owners;
  std::vector<std::shared_ptr<DisplayElement>> elements;
  std::vector<WindowService*> children;
  std::vector<Attached> observers;
  // The services this one observes (the other side of their observers lists).
  std::vector<WindowService*> observed;
  bool tracking = false;
  POINT lastPoint{-1, -1};
  uint64_t lastFlags = 0;
  WindowServiceHost* host;
  WindowService* owner;
  WindowService* parent;
  int32_t busy = 0;
};

WindowService::WindowService(WindowServiceHost* host, WindowService* parent, std::shared_ptr<ObserverQueue> queue)
    : impl_(queue ? new WindowServiceImpl(this, host, parent, std::move(queue))
                  : new WindowServiceImpl(this, host, parent)) {
  if (parent) parent->impl_->children.push_back(this);
}

WindowService::~WindowService() {
  // Observers forget this service; the services this one observes stop forwarding to it.
  for (const auto& o : impl_->observers) {
    auto& v = o.service->impl_->observed;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  const std::vector<WindowService*> observed = impl_->observed;
  for (WindowService* s : observed) s->DetachObserver(*this);
  for (WindowService* c : impl_->children) c->impl_->parent = nullptr;
  if (impl_->parent) {
    auto& siblings = impl_->parent->impl_->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  delete impl_;
}

void WindowService::AddElement(const std::shared_ptr<DisplayElement>& element) {
  auto& v = impl_->elements;
  if (std::find(v.begin(), v.end(), element) == v.end()) v.push_back(element);
}

void WindowService::RemoveElement(const std::shared_ptr<DisplayElement>& element) {
  auto& v = impl_->elements;
  const auto it = std::find(v.begin(), v.end(), element);
  if (it != v.end()) v.erase(it);
}

void WindowService::ClearElements() { impl_->elements.clear(); }

const std::vector<std::shared_ptr<DisplayElement>>& WindowService::Elements() const { return impl_->elements; }

void WindowService::ForEachElement(Canvas& canvas) {
  for (const auto& e : impl_->elements) e->Draw(canvas);
}

void WindowService::Invalidate(POINT a, POINT b) {
  if (!impl_->host) return;
  impl_->host->InvalidateServiceRect(RectFromCorners(a, b));
}

RECT WindowService::GetClientRect() {
  if (!impl_->host || !impl_->host->GetServiceHwnd()) return RECT{0, 0, 0, 0};
  return impl_->host->GetServiceClientRect();
}

void WindowService::AddMouseHandler(std::shared_ptr<IMouseHandler> handler) {
  auto& v = impl_->owners;
  if (std::find(v.begin(), v.end(), handler) == v.end()) v.push_back(handler);
  IndexMouseHandler(handler.get());
}

void WindowService::RemoveMouseHandler(std::shared_ptr<IMouseHandler> handler) {
  auto& v = impl_->owners;
  const auto it = std::find(v.begin(), v.end(), handler);
  if (it != v.end()) v.erase(it);
  UnindexMouseHandler(handler.get());
}

void WindowService::IndexMouseHandler(IMouseHandler* handler) {
  auto& v = impl_->order;
  if (std::find(v.begin(), v.end(), handler) == v.end()) v.push_back(handler);
}

void WindowService::UnindexMouseHandler(IMouseHandler* handler) {
  auto& v = impl_->order;
  const auto it = std::find(v.begin(), v.end(), handler);
  if (it != v.end()) v.erase(it);
}

namespace {

// Copies taken before a pass, so handlers may (un)register during it: the owned ones stay
// alive for the pass. A handler indexed only by pointer belongs to an element that may be
// gone once it is unindexed, so the pass skips it from then on.
struct HandlerPass {
  const WindowServiceImpl& impl;
  std::vector<std::shared_ptr<IMouseHandler>> keepAlive;
  std::vector<IMouseHandler*> order;
  explicit HandlerPass(const WindowServiceImpl& impl)
      : impl(impl), keepAlive(impl.owners), order(impl.order.begin(), impl.order.end()) {}

  bool Usable(IMouseHandler* h) const {
    return std::any_of(keepAlive.begin(), keepAlive.end(), [h](const auto& k) { return k.get() == h; }) ||
           std::find(impl.order.begin(), impl.order.end(), h) != impl.order.end();
  }
  // The handlers in order, each only while it may be called.
  template <class Each>
  void ForEach(Each&& each) const {
    for (IMouseHandler* h : order)
      if (Usable(h)) each(h);
  }
  template <class Call>
  bool Dispatch(POINT p, Call&& call) {
    bool handled = false;
    ForEach([&](IMouseHandler* h) {
      if (h->IsTracking() || (!handled && h->HitTest(p))) {
        if (call(h)) handled = true;
      }
    });
    return handled;
  }
};

}  // namespace

namespace {
// The window's place for a message, read on the window's own thread.
UIMessages::WindowPlace PlaceOf(WindowServiceHost* host, const MSG& msg) {
  UIMessages::WindowPlace place;
  if (!host) return place;
  const RECT wr = host->GetServiceWindowRect();
  place.windowOrigin = POINT{wr.left, wr.top};
  place.clientOrigin = host->ClientToScreenOf(msg.hwnd, POINT{0, 0});
  return place;
}
}  // namespace

bool WindowService::HandleMessage(const MSG& msg) { return HandleMessageAt(msg, nullptr); }

bool WindowService::HandleForwardedMessage(const MSG& msg, const UIMessages::WindowPlace& place) {
  return HandleMessageAt(msg, &place);
}

bool WindowService::HandleMessageAt(const MSG& msg, const UIMessages::WindowPlace* given) {
  WindowServiceImpl& s = *impl_;
  const std::vector<WindowService*> children = s.children;
  for (WindowService* c : children) {
    if (c->HandleMessageAt(msg, given)) {
      s.lastPoint = c->impl_->lastPoint;
      s.lastFlags = c->impl_->lastFlags;
      return true;
    }
  }

  bool result = false;
  if (s.busy == 0 && s.host) {
    s.busy = 1;
    // The window's own service tracks the pointer's leaving; a forwarded message may be
    // handled on another thread, which must not touch the window.
    const HWND hwnd = given ? nullptr : s.host->GetServiceHwnd();
    if (msg.hwnd == hwnd && hwnd) {
      if (s.tracking && msg.message == WM_MOUSELEAVE) {
        s.tracking = false;
      } else if (!s.tracking && msg.message == WM_MOUSEMOVE) {
        s.tracking = s.host->TrackMouseLeave();
      }
    }
    POINT p{};
    uint32_t flags = 0;
    using Op = bool (IMouseHandler::*)(uint32_t, POINT);
    Op op = nullptr;
    bool alwaysFalse = false;
    bool wheel = false;
    bool leave = false;
    switch (msg.message) {
      case WM_MOUSEMOVE: op = &IMouseHandler::OnMouseMove; break;
      case WM_LBUTTONDOWN: op = &IMouseHandler::OnLButtonDown; break;
      case WM_LBUTTONUP: op = &IMouseHandler::OnLButtonUp; break;
      case WM_LBUTTONDBLCLK: op = &IMouseHandler::OnLButtonDblClk; break;
      case WM_RBUTTONDOWN: op = &IMouseHandler::OnRButtonDown; alwaysFalse = true; break;
      case WM_RBUTTONUP: op = &IMouseHandler::OnRButtonUp; break;
      case WM_RBUTTONDBLCLK: op = &IMouseHandler::OnRButtonDblClk; break;
      case WM_MOUSEWHEEL: wheel = true; break;
      case WM_NCMOUSEMOVE: op = &IMouseHandler::OnMouseMove; break;
      case WM_NCLBUTTONDOWN: op = &IMouseHandler::OnLButtonDown; alwaysFalse = true; break;
      case WM_NCLBUTTONUP: op = &IMouseHandler::OnLButtonUp; break;
      case WM_NCLBUTTONDBLCLK: op = &IMouseHandler::OnLButtonDblClk; break;
      case WM_NCRBUTTONDOWN: op = &IMouseHandler::OnRButtonDown; break;
      case WM_NCRBUTTONUP: op = &IMouseHandler::OnRButtonUp; break;
      case WM_NCRBUTTONDBLCLK: op = &IMouseHandler::OnRButtonDblClk; break;
      case WM_MOUSELEAVE: leave = true; break;
      default: break;
    }
    const bool client = msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONDBLCLK;
    if (op || wheel || leave) {
      // Only mouse messages need the window's place and the live button state: the timers
      // and posts that pass through here ask nothing of the display.
      const UIMessages::WindowPlace place = given ? *given : PlaceOf(s.host, msg);
      const POINT wo = place.windowOrigin;
      const auto fromClient = [&] {
        const POINT cp = Unpack(msg.lParam);
        return POINT{cp.x + place.clientOrigin.x - wo.x, cp.y + place.clientOrigin.y - wo.y};
      };
      const auto fromScreen = [&] {
        const POINT sp = Unpack(msg.lParam);
        return POINT{sp.x - wo.x, sp.y - wo.y};
      };
      const uint32_t keys = GetMouseKeyFlags();
      flags = keys;
      if (client) {
        p = fromClient();
        flags = keys | static_cast<uint32_t>(msg.wParam);
      } else if (wheel) {
        p = fromScreen();
        flags = keys | LOWORD(msg.wParam);
      } else if (leave) {
        p = POINT{msg.pt.x - wo.x, msg.pt.y - wo.y};
      } else {
        p = fromScreen();
      }
      s.lastPoint = p;
      s.lastFlags = flags;
      HandlerPass pass(s);
      if (wheel) {
        const auto delta = static_cast<int16_t>(HIWORD(msg.wParam));
        result = pass.Dispatch(p, [&](IMouseHandler* h) { return h->OnMouseWheel(flags, delta, p); });
      } else if (leave) {
        pass.ForEach([&](IMouseHandler* h) {
          if (h->IsTracking() && !h->HitTest(s.lastPoint)) h->OnMouseLeave();
        });
        result = false;
      } else {
        result = pass.Dispatch(p, [&](IMouseHandler* h) { return (h->*op)(flags, p); });
        if (alwaysFalse) result = false;
      }
    }
    s.busy = 0;
  }

  // Broadcast to the observers, on their own threads, with the window's place read here.
  if (s.observers.empty()) return result;
  NBPtr::buffer_ptr item = NBPtr::buffer_ptr::Adopt(BuildMessageIn<UIMessages::MsgWindowThreadMessage>(
      MainThreadGroup(), msg, given ? *given : PlaceOf(s.host, msg)));
  s.Notify(item);
  return result;
}

WindowServiceHost* WindowService::GetHost() const { return impl_->host; }

bool WindowService::NcHitTest(POINT p) {
  const std::vector<WindowService*> children = impl_->children;
  for (WindowService* c : children) {
    if (c->NcHitTest(p)) return true;
  }
  HandlerPass pass(*impl_);
  bool hit = false;
  pass.ForEach([&](IMouseHandler* h) { hit = hit || h->HitTest(p); });
  return hit;
}

void WindowService::SetActiveState(bool active) {
  const std::vector<WindowService*> children = impl_->children;
  for (WindowService* c : children) c->SetActiveState(active);
  HandlerPass pass(*impl_);
  const POINT last = impl_->lastPoint;
  const auto flags = static_cast<uint32_t>(impl_->lastFlags);
  pass.ForEach([&](IMouseHandler* h) {
    if (h->IsTracking() || h->HitTest(last)) h->OnActivate(flags, active, last);
  });
}

void WindowService::Post(std::function<void()> fn, int64_t delay) { impl_->Post(std::move(fn), delay); }

std::function<void(std::function<void()>)> WindowService::PostHandle() {
  ObserverSlot slot = impl_->Slot();
  std::shared_ptr<ObserverQueue> queue = impl_->Queue();
  return [slot, queue](std::function<void()> fn) { Observer::PostFunctionTo(queue, slot, std::move(fn)); };
}

void WindowService::AttachObserver(WindowService& observer) {
  for (const auto& o : impl_->observers) {
    if (o.service == &observer) return;
  }
  Observer* watcher = observer.impl_;
  impl_->observers.push_back(
      {impl_->AttachReturningAttachment(watcher, {UIMessages::MsgWindowThreadMessage::kType}), &observer});
  observer.impl_->observed.push_back(this);
}

void WindowService::DetachObserver(WindowService& observer) {
  auto& v = impl_->observers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& o) { return o.service == &observer; }), v.end());
  auto& w = observer.impl_->observed;
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

const std::shared_ptr<ObserverQueue>& WindowService::Queue() const { return impl_->Queue(); }
POINT WindowService::LastPoint() const { return impl_->lastPoint; }
uint32_t WindowService::LastFlags() const { return static_cast<uint32_t>(impl_->lastFlags); }
WindowService* WindowService::Parent() const { return impl_->parent; }
bool WindowService::IsTrackingLeave() const { return impl_->tracking; }

}  // namespace nbui::draw
