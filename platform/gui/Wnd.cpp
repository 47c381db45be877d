/*
 * Carries out window creation, destruction, message routing, geometry, show state and painting in
 * the manner of the Windows API, over a replaceable backend that owns the native side. A message
 * enters through the registry target, goes to Dispatch, then WindowProc and OnWndMsg, which looks
 * for a message map entry, and falls to DefWindowProc when none takes it. Focus, capture,
 * activation and top-level z-order are shared state held by WndLayer, while a window's rectangle,
 * style and children are its own members. Handlers may destroy the window they run in, so longer
 * operations save the handle first and test it again after a dispatch. Other threads may only ask
 * for invalidation, which is queued and handed over by a posted message.
 */
#include "platform/gui/Wnd.h"
#include "platform/gui/InvalidationGathering.h"

#include <algorithm>
#include <utility>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>

#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "platform/gui/DC.h"
#include "platform/gui/FocusOverlay.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/WndLayer.h"

namespace plat {

namespace {
// These are plain pointers set from outside and not owned here. Each may be null, so code tests
// them before use: without a backend a window still keeps its rectangle, style and place in the
// family, and without the paint hook BeginPaint yields a null DC.
WindowBackend* g_backend = nullptr;
PaintDcMaker g_paintMake = nullptr;
PaintDcReleaser g_paintRelease = nullptr;
RegionRectsFn g_regionRects = nullptr;
}  // namespace

WindowBackend* CurrentBackend() { return g_backend; }
void SetBackend(WindowBackend* backend) { g_backend = backend; }
void SetPaintDcHooks(PaintDcMaker make, PaintDcReleaser release) {
  g_paintMake = make;
  g_paintRelease = release;
}
void SetRegionHook(RegionRectsFn fn) { g_regionRects = fn; }

namespace {
// The focus overlays by window (user-interface thread only).
std::map<HWND, RECT>& FocusOverlays() {
  static std::map<HWND, RECT> overlays;
  return overlays;
}
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

// Replaces the window's overlay. The old area is invalidated before its entry is erased, so the
// old frame is painted over, and the new area after it is stored, so the next paint finds it. An
// empty rectangle just removes the overlay.
void SetFocusOverlay(CWnd& wnd, const RECT& rect) {
  auto& overlays = FocusOverlays();
  const HWND h = wnd.GetSafeHwnd();
  if (!h) return;
  if (auto it = overlays.find(h); it != overlays.end()) {
    wnd.InvalidateRect(&it->second, FALSE);
    overlays.erase(it);
  }
  // Entries of windows that went away are dropped on the way.
  std::erase_if(overlays, [](const auto& entry) { return !::IsWindow(entry.first); });
  if (EmptyRect(rect)) return;
  overlays[h] = rect;
  wnd.InvalidateRect(&rect, FALSE);
}

RECT FocusOverlay(const CWnd& wnd) {
  const auto& overlays = FocusOverlays();
  const auto it = overlays.find(wnd.GetSafeHwnd());
  return it == overlays.end() ? RECT{0, 0, 0, 0} : it->second;
}

// Meant to run with the surface of a paint in progress: it borrows a DC from the maker hook and
// gives it back through the releaser. With no overlay, no hook or no DC it draws nothing.
void DrawFocusOverlay(CWnd& wnd, const PaintSurface& surface) {
  const RECT r = FocusOverlay(wnd);
  if (EmptyRect(r) || !g_paintMake) return;
  CDC* dc = g_paintMake(wnd, surface);
  if (!dc) return;
  dc->DrawFocusRect(&r);
  if (g_paintRelease) g_paintRelease(wnd, dc);
}

using plat::CurrentBackend;

namespace {
// The message each window is handling, innermost first (for Default()): a frame on the
// stack of each Dispatch, linked through a plain thread-local pointer.
struct CurrentFrame {
  MSG msg;
  const CurrentFrame* outer;
};
// The thread's block reached without a call (our libraries go into the programs only).
[[gnu::tls_model("initial-exec")]] thread_local const CurrentFrame* t_current = nullptr;

// Links a frame for the length of one Dispatch. Scopes nest strictly, as each handler returns
// before its caller, so the destructor can simply restore the outer pointer, also when an
// exception unwinds. Copying is barred because t_current holds the address of this very frame.
struct CurrentScope {
  CurrentFrame frame;
  CurrentScope(HWND h, UINT m, WPARAM w, LPARAM l) {
    frame.msg.hwnd = h;
    frame.msg.message = m;
    frame.msg.wParam = w;
    frame.msg.lParam = l;
    frame.outer = t_current;
    t_current = &frame;
  }
  ~CurrentScope() { t_current = frame.outer; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;
};

// Relies on the WM_CTLCOLOR messages having consecutive numbers, from the message box to the
// static control.
bool IsCtlColor(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }

// Searches from the most derived map to the base, so a derived entry hides a base entry for the
// same message. A null pfn ends each table. With byId false only entries with nID 0 count; with
// byId true the id must lie in nID to nLastID, both ends included.
const AFX_MSGMAP_ENTRY* WalkMaps(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool byId) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->nMessage != message) continue;
      if (!byId) {
        if (e->nID == 0 && (e->nCode == 0 || e->nCode == code)) return e;
        continue;
      }
      // Code 1 in WM_COMMAND marks an accelerator key, so an entry written for a menu command
      // (code 0) answers the shortcut as well. The widening is for WM_COMMAND itself only; a
      // reflected command has another message number and needs its exact code.
      bool codeMatch = e->nCode == code || (message == WM_COMMAND && e->nCode == 0 && code == 1);
      if (codeMatch && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

// Message maps are constant, so each thread remembers its recent answers (misses too) in
// small direct-mapped tables instead of walking the chain again: one for window messages,
// one for commands and notifications (code and id).
struct FoundMessage {
  const AFX_MSGMAP* map;
  UINT message;
  const AFX_MSGMAP_ENTRY* entry;
};
struct FoundCommand {
  const AFX_MSGMAP* map;
  UINT message, code, id;
  bool byId;
  const AFX_MSGMAP_ENTRY* entry;
};
constexpr size_t kFoundSlots = 256;
[[gnu::tls_model("initial-exec")]] thread_local FoundMessage t_foundMessage[kFoundSlots];
[[gnu::tls_model("initial-exec")]] thread_local FoundCommand t_foundCommand[kFoundSlots];

// Mixes map address and message, then keeps the top 8 bits of the product, which gives 0 to 255.
// The shift and kFoundSlots belong together: 512 slots would need a shift by 55. The low three
// address bits are dropped because alignment leaves them zero.
inline size_t FoundSlot(const AFX_MSGMAP* map, UINT message) {
  const uint64_t h = ((reinterpret_cast<uintptr_t>(map) >> 3) ^ (uint64_t{message} << 20)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 56);  // kFoundSlots == 256
}

[[gnu::noinline]] const AFX_MSGMAP_ENTRY* WalkAndKeep(FoundMessage& f, const AFX_MSGMAP* map, UINT message) {
  const AFX_MSGMAP_ENTRY* e = WalkMaps(map, message, 0, 0, false);
  f = FoundMessage{map, message, e};
  return e;
}

// A window message's entry: the remembered answer inline, the walk out of line.
inline const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  // Different keys can share a slot, so the stored key is compared in full and a mismatch just
  // overwrites the slot. Unused slots are zero and have a null map; the last test keeps a null map
  // from matching one.
  FoundMessage& f = t_foundMessage[FoundSlot(map, message)];
  if (f.map == map && f.message == message && map) return f.entry;
  return WalkAndKeep(f, map, message);
}

const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool byId) {
  // A plain window message depends on map and message alone, so it uses the smaller table. In the
  // other one the code and id are hashed into the slot and must also match.
  if (!byId && code == 0) return FindMessageEntry(map, message);
  FoundCommand& f = t_foundCommand[FoundSlot(map, message ^ (code * 0x85EBCA6Bu) ^ (id * 0xC2B2AE35u))];
  if (f.map == map && f.message == message && f.code == code && f.id == id && f.byId == byId && map) return f.entry;
  const AFX_MSGMAP_ENTRY* e = WalkMaps(map, message, code, id, byId);
  f = FoundCommand{map, message, code, id, byId, e};
  return e;
}
}  // namespace

// Invalidations from threads other than the window's (a drawing strand that has a new
// picture): the toolkit's windows are touched only on their own thread, so the area waits
// here and one posted message hands it over; the window's thread invalidates it there.
namespace {
struct FarInvalid {
  RECT rect{};
  bool whole = false;
};
// Kept for the process: drawing threads may still invalidate while statics are destroyed.
std::mutex& g_farLock = *new std::mutex;
// Holds at most one waiting area for each window, guarded by g_farLock. An entry means that a
// message has been or is about to be posted for it, so later requests only enlarge the area.
std::unordered_map<HWND, FarInvalid>& g_far = *new std::unordered_map<HWND, FarInvalid>;

// The id once registered, 0 before: a window's message is checked against it without a call.
// The registering thread posts the first such message after storing it, and the post orders
// the store before the window's thread reads the message.
std::atomic<UINT> g_farInvalidateId{0};

UINT FarInvalidateMessage() {
  static const UINT id = [] {
    const UINT registered = RegisterWindowMessage("NimbrelLayerInvalidate");
    g_farInvalidateId.store(registered, std::memory_order_relaxed);
    return registered;
  }();
  return id;
}

// True when the window belongs to another thread: the area is handed over (or dropped with
// the window).
bool InvalidateFromAfar(HWND hwnd, const RECT* rect) {
  const DWORD owner = plat::WindowRegistry::OwnerThreadId(hwnd);
  // An owner of 0 means the registry knows no such window. The caller then goes on with its
  // ordinary path, as it does on the window's own thread.
  if (owner == 0 || owner == plat::CurrentThreadId()) return false;
  bool first;
  {
    std::lock_guard<std::mutex> g(g_farLock);
    auto [it, added] = g_far.try_emplace(hwnd);
    FarInvalid& f = it->second;
    // Only the call that creates the entry posts. A request for {0,0,10,10} followed by one for
    // {20,5,30,15} leaves {0,0,30,15} and a single message. Once a whole-window request has come
    // in, further rectangles add nothing.
    first = added;
    if (!rect) {
      f.whole = true;
    } else if (!f.whole) {
      CRect both;
      both.UnionRect(&f.rect, rect);
      f.rect = both;
    }
  }
  // The post is made outside the lock. If it fails the entry must go, because a later request
  // would otherwise find it, take the message as posted and never reach the window.
  if (first && !::PostMessage(hwnd, FarInvalidateMessage(), 0, 0)) {
    std::lock_guard<std::mutex> g(g_farLock);
    g_far.erase(hwnd);
  }
  return true;
}

// Called when a window is destroyed, so that an area still waiting is not kept under a handle that
// is gone.
void ForgetFarInvalid(HWND hwnd) {
  std::lock_guard<std::mutex> g(g_farLock);
  g_far.erase(hwnd);
}
}  // namespace

// The registry entry of a window: forwards to the window object.
class CWnd::Target : public plat::MessageTarget {
 public:
  explicit Target(CWnd& wnd) : wnd_(wnd) {}
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    const UINT far = g_farInvalidateId.load(std::memory_order_relaxed);
    // Until the id is registered it is 0, which is also the number of WM_NULL; without the first
    // test a WM_NULL would be taken for a hand-over and never reach Dispatch.
    if (far != 0 && msg == far) return TakeFarInvalid(hwnd);
    return wnd_.Dispatch(msg, wParam, lParam);
  }
  void DestroyHandle(HWND) override { wnd_.DestroyWindow(); }
  CWnd& Window() { return wnd_; }

 private:
  // Out of line: the window's messages go to Dispatch without saving registers first.
  [[gnu::noinline]] LRESULT TakeFarInvalid(HWND hwnd) {
    // The area is copied and its entry removed under the lock, and the window is invalidated after
    // the lock is released. A thread that asks again from then on finds no entry and posts a new
    // message, so its request is not lost.
    FarInvalid f;
    {
      std::lock_guard<std::mutex> g(g_farLock);
      auto it = g_far.find(hwnd);
      if (it == g_far.end()) return 0;
      f = it->second;
      g_far.erase(it);
    }
    wnd_.InvalidateRect(f.whole ? nullptr : &f.rect, FALSE);
    return 0;
  }

  CWnd& wnd_;
};

// ---------------------------------------------------------------- message map root

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The end of every chain: a table with only the terminator and no base map, so WalkMaps finds
  // nothing here and stops.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Virtual calls made from a destructor no longer reach derived classes, so a class that needs
  // its own teardown handlers must destroy the window earlier. After a completed DestroyWindow the
  // handle is null and nothing is done twice, which lets PostNcDestroy delete the object.
  if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The registry stores general message targets, so the cast also rejects handles that are
  // registered for something other than a CWnd. Callers must expect null for those, as for unknown
  // handles.
  auto* t = dynamic_cast<Target*>(plat::WindowRegistry::Target(hwnd));
  if (!t) return nullptr;
  return &t->Window();
}

// ---------------------------------------------------------------- creation and teardown

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT nID, void* createParam) {
  return CreateEx(0, className, windowName, style, rect, parent, nID, createParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT nID, void* createParam) {
  // An object carries one window at a time; it can be created again once the former window is
  // destroyed.
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs;
  cs.lpCreateParams = createParam;
  // The control id travels in the menu field, as in the Windows API, and is read back from there
  // below. All values are taken from cs again after PreCreateWindow, so an override can change
  // style, position, parent or id, or refuse the window by returning FALSE.
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID));
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!PreCreateWindow(cs)) return FALSE;

  DWORD finalStyle = static_cast<DWORD>(cs.style);
  // WS_VISIBLE is held back until the ShowWindow call at the end. If it were set now, ShowWindow
  // would take the window as already shown, and neither WM_SHOWWINDOW nor ShowPeer would follow.
  style_ = finalStyle & ~WS_VISIBLE;
  exStyle_ = cs.dwExStyle;
  id_ = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu));
  text_ = cs.lpszName ? cs.lpszName : "";
  CWnd* p = FromHandle(cs.hwndParent);
  // The same argument becomes a parent or an owner. With WS_CHILD the window joins the parent's
  // children and its position is relative to the parent; without it the window stands in the
  // top-level order and merely remembers its owner.
  if ((finalStyle & WS_CHILD) && p) {
    parent_ = p;
    owner_ = nullptr;
  } else {
    parent_ = nullptr;
    owner_ = p;
  }
  rect_ = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
  normalRect_ = rect_;
  showState_ = SW_SHOWNORMAL;
  destroying_ = false;

  // Handle, family links and peer are all in place before WM_CREATE, so its handler can already
  // create children, start timers or move the window. The front of children_ is the top of the
  // z-order, so a new child starts above its siblings.
  target_ = std::make_unique<Target>(*this);
  m_hWnd = plat::WindowRegistry::Register(target_.get());
  if (parent_) {
    parent_->children_.insert(parent_->children_.begin(), this);
  } else {
    WndLayer::ZRaise(*this);
  }
  if (auto* b = CurrentBackend()) b->CreatePeer(*this);

  if (Dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  if (!m_hWnd) return FALSE;
  // Size and position are announced while the window is still hidden, so layout done in the
  // WM_SIZE handler is ready when it first appears.
  Dispatch(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect_.Width(), rect_.Height()));
  Dispatch(WM_MOVE, 0, MAKELPARAM(rect_.left, rect_.top));
  if (finalStyle & WS_MAXIMIZE) {
    ShowWindow(SW_SHOWMAXIMIZED);
  } else if (finalStyle & WS_VISIBLE) {
    ShowWindow((exStyle_ & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  }
  return m_hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || destroying_) return FALSE;
  // The flag stops a second teardown when a handler below calls DestroyWindow again. The handle
  // stays valid through WM_DESTROY and WM_NCDESTROY, so both handlers can still use it.
  destroying_ = true;
  HWND h = m_hWnd;
  Dispatch(WM_DESTROY, 0, 0);
  // Children after their parent, as Windows does.
  auto kids = children_;
  // The loop runs over a copy because each child takes itself out of children_. A handler of one
  // child may destroy another, so a pointer from the copy is looked up in the live list before it
  // is followed; the lookup compares addresses only.
  for (CWnd* c : kids) {
    if (std::find(children_.begin(), children_.end(), c) != children_.end()) c->DestroyWindow();
  }
  TearDown();
  // By now the peer, the children and the family links are gone. Only after this message is the
  // handle unregistered, and the target is released last since the registry points to it.
  Dispatch(WM_NCDESTROY, 0, 0);
  plat::WindowRegistry::Unregister(h);
  ForgetFarInvalid(h);
  m_hWnd = nullptr;
  target_.reset();
  destroying_ = false;
  // The last step that may touch the object. The result below is a constant and no member is read
  // after the call.
  PostNcDestroy();  // may delete this
  return TRUE;
}

// Removes the handle from everything that could still send something to it: timers, capture, a
// running move or size loop, a pressed caption button, hover, focus, activation and z-order. State
// newly added to WndLayer that stores a handle has to be cleared here too.
void CWnd::TearDown() {
  auto* b = CurrentBackend();
  for (UINT_PTR id : timers_) {
    if (b) b->StopTimer(m_hWnd, id);
  }
  timers_.clear();
  if (WndLayer::Capture() == m_hWnd) {
    WndLayer::Capture() = nullptr;
    if (b) b->CapturePeer(nullptr);
  }
  if (WndLayer::Loop().hwnd == m_hWnd) WndLayer::Loop() = {};
  if (WndLayer::Press().hwnd == m_hWnd) WndLayer::Press() = {};
  if (WndLayer::Hover() == m_hWnd) WndLayer::Hover() = nullptr;
  if (WndLayer::Focus() == m_hWnd) WndLayer::Focus() = nullptr;
  if (WndLayer::Active() == m_hWnd) WndLayer::Active() = nullptr;
  WndLayer::ZRemove(m_hWnd);
  // The windows this one owns stay, and lose their owner with it: none keeps the gone one.
  for (HWND h : WndLayer::ZOrder())
    if (CWnd* w = FromHandle(h); w && w->owner_ == this) w->owner_ = nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // The backend is told while peer_ still exists, so it can release its native part before the
  // peer object is dropped.
  if (b) b->DestroyPeer(*this);
  peer_.reset();
  parent_ = nullptr;
  owner_ = nullptr;
  style_ &= ~WS_VISIBLE;
}

void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------- message routing

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // Records the message for Default and GetCurrentMessage. The frame lives on the stack, so it
  // holds even if the handler destroys or deletes the window.
  CurrentScope scope(m_hWnd, message, wParam, lParam);
  return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  // Commands and notifications are searched by code and id on paths of their own and never reach
  // the plain lookup at the end. A FALSE result means nobody took the message, and WindowProc
  // passes it to DefWindowProc.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    if (!lParam || !OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_COMPAREITEM || IsCtlColor(message)) {
    // The colour messages name the control by its handle in lParam, the owner-draw ones by its id
    // in wParam, where 0 stands for a menu and so for no child. The control is asked first, then
    // this window's map.
    CWnd* child = IsCtlColor(message) ? FromHandle(reinterpret_cast<HWND>(lParam))
                                      : (wParam ? GetDlgItem(static_cast<int>(wParam)) : nullptr);
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, &r)) {
      *pResult = r;
      return TRUE;
    }
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message);
  if (!e) return FALSE;
  *pResult = e->pfn(this, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low half of wParam is the id and the high half the notification code: 0x03000065 gives id
  // 101 and code 0x300. A non-zero lParam is the sending control, which gets the reflected message
  // first; only if it declines does this window's own map decide.
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  LRESULT r = 0;
  if (lParam) {
    CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
  }
  return OnCmdMsg(WM_COMMAND, id, code, wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  // As with commands, the sending control comes first and this window second. The pointer must
  // lead to an NMHDR, as every notification structure starts with one; OnWndMsg has already turned
  // away null.
  CWnd* child = FromHandle(nm->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  return OnCmdMsg(WM_NOTIFY, static_cast<UINT>(nm->idFrom), nm->code, wParam, lParam, pResult);
}

BOOL CWnd::OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, nCode, nID, true);
  if (!e) return FALSE;
  LRESULT r = e->pfn(this, wParam, lParam);
  if (pResult) *pResult = r;
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Looks in the control's own map for its own notification, moved up by WM_REFLECT_BASE so that
  // it cannot be confused with the same message from the control's children. The id is passed as
  // 0, so reflecting entries must include 0 in their range.
  UINT reflected = WM_REFLECT_BASE + message;
  const AFX_MSGMAP_ENTRY* e = nullptr;
  if (message == WM_COMMAND) {
    e = FindEntry(GetMessageMap(), reflected, HIWORD(wParam), 0, true);
  } else if (message == WM_NOTIFY) {
    e = FindEntry(GetMessageMap(), reflected, reinterpret_cast<NMHDR*>(lParam)->code, 0, true);
  } else {
    e = FindEntry(GetMessageMap(), reflected, 0, 0, false);
  }
  if (!e) return FALSE;
  LRESULT r = e->pfn(this, wParam, lParam);
  if (IsCtlColor(message) && r == 0) return FALSE;  // no brush: the parent decides
  if (pResult) *pResult = r;
  return TRUE;
}

LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  if (!m) return 0;
  // Passes on the message as it arrived. A handler that changes its decoded arguments and then
  // calls Default still gets the default action for the original ones; changes made in a structure
  // behind lParam do count. Outside a dispatch it returns 0.
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() const {
  // Handlers of several windows can be active at once, one inside another, so the frames are
  // searched outwards for the nearest one that belongs to this window.
  for (const CurrentFrame* f = t_current; f; f = f->outer) {
    if (f->msg.hwnd == m_hWnd) return &f->msg;
  }
  return nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- default processing

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Most user actions are passed on as further messages rather than carried out directly, so a
  // derived class can step in at each stage. A click on the close button runs from WM_NCLBUTTONUP
  // through WM_SYSCOMMAND with SC_CLOSE to WM_CLOSE, and only that destroys the window.
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command; they carry a hit code or sizing edge.
      // SC_MOVE | HTCAPTION is 0xF012 and is matched here as 0xF010.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(WM_CLOSE);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(SW_RESTORE);
          return 0;
        case SC_MOVE:
        case SC_SIZE: {
          // From the mouse (a hit code in the low bits) the loop starts at the message's
          // point, else at the cursor.
          POINT pt{};
          if ((wParam & 0xF) && lParam) {
            pt = CPoint(lParam);
          } else {
            GetCursorPos(&pt);
          }
          bool sizing = (wParam & 0xFFF0) == SC_SIZE;
          WndLayer::BeginSizeMove(*this, sizing, sizing ? static_cast<UINT>(wParam & 0xF) : 0, pt);
          return 0;
        }
        default:
          return 0;
      }
    case WM_NCHITTEST: {
      CRect r;
      GetWindowRect(&r);
      return r.PtInRect(CPoint(lParam)) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN: {
      int hit = static_cast<int>(wParam);
      if (hit == HTCAPTION) {
        SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // Listed in the order of the hit codes from HTLEFT to HTBOTTOMRIGHT. HTTOPLEFT is 13 and
        // HTLEFT 10, so index 3 gives WMSZ_TOPLEFT. Changing the order would make a border drag
        // move the wrong edge.
        static const UINT edges[] = {WMSZ_LEFT,    WMSZ_RIGHT,       WMSZ_TOP,       WMSZ_TOPLEFT,
                                     WMSZ_TOPRIGHT, WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT};
        SendMessage(WM_SYSCOMMAND, SC_SIZE | edges[hit - HTLEFT], lParam);
      } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        // The button acts on release, not on press. The capture brings the release here even when
        // the mouse has left the button, and WM_NCLBUTTONUP then compares the two hit codes.
        WndLayer::Press() = {m_hWnd, hit};
        WndLayer::SetCaptureTo(this);
      }
      return 0;
    }
    case WM_NCLBUTTONUP: {
      // The record is cleared before anything is decided, so a press counts for one release only.
      // Letting go over another part, or without a press in this window, does nothing.
      auto press = WndLayer::Press();
      WndLayer::Press() = {};
      if (press.hwnd != m_hWnd || press.hit != static_cast<int>(wParam)) return 0;
      UINT sc = press.hit == HTCLOSE ? SC_CLOSE
                : press.hit == HTMINBUTTON ? SC_MINIMIZE
                : (IsZoomed() ? SC_RESTORE : SC_MAXIMIZE);
      SendMessage(WM_SYSCOMMAND, sc, lParam);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (style_ & WS_MAXIMIZEBOX)) {
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_RBUTTONUP: {
      POINT pt = CPoint(lParam);
      ClientToScreen(&pt);
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // An unhandled message climbs from parent to parent and stops at the top-level window. Both
      // messages carry screen coordinates, so the point needs no conversion on the way.
      if (!IsTopLevel() && parent_) return parent_->SendMessage(message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      // The parents are asked first and any non-zero answer is final, so a container can keep a
      // click in its child from activating the window. The window's own no-activate style counts
      // only if they have no opinion.
      if (!IsTopLevel() && parent_) {
        LRESULT r = parent_->SendMessage(message, wParam, lParam);
        if (r) return r;
      }
      return (exStyle_ & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_SETCURSOR:
      if (!IsTopLevel() && parent_) return parent_->SendMessage(message, wParam, lParam);
      return FALSE;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
        CWnd* top = GetTopLevelParent();
        if (top) top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // WM_MOVE and WM_SIZE come from here. A class that handles WM_WINDOWPOSCHANGED without
      // calling Default therefore gets neither after SetWindowPos or a change of state.
      if (!(wp->flags & SWP_NOMOVE)) SendMessage(WM_MOVE, 0, MAKELPARAM(rect_.left, rect_.top));
      if (!(wp->flags & SWP_NOSIZE)) {
        UINT type = IsZoomed() ? SIZE_MAXIMIZED : IsIconic() ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(WM_SIZE, type, MAKELPARAM(rect_.Width(), rect_.Height()));
      }
      return 0;
    }
    case WM_ACTIVATE:
      // The high word is set for a minimised window, which gets no focus. If the focus is already
      // on this window or a descendant it stays there, so activation does not take it from the
      // control in use.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        CWnd* focus = GetFocus();
        if (!focus || (focus != this && !IsChild(focus))) SetFocus();
      }
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_SETICON: {
      HICON& slot = icons_[wParam == ICON_BIG ? 1 : 0];
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      if (auto* b = CurrentBackend()) b->SetPeerIcons(*this, icons_[1], icons_[0]);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(icons_[wParam == ICON_BIG ? 1 : 0]);
    case WM_SETTEXT:
      text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (auto* b = CurrentBackend()) b->SetPeerText(*this, text_);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case WM_GETTEXT: {
      // wParam is the buffer size with the terminator counted. For "hello" and a size of 4, three
      // characters and a zero are written and 3 is returned; a size of 0 writes nothing, not even
      // the terminator.
      if (wParam == 0 || !lParam) return 0;
      size_t n = std::min<size_t>(text_.size(), wParam - 1);
      std::copy_n(text_.data(), n, reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default:
      return 0;
  }
}

// Default handlers of the typed map entries.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }

// ---------------------------------------------------------------- family

CWnd* CWnd::SetParent(CWnd* newParent) {
  // The window leaves exactly one list and joins exactly one: a parent's children or the top-level
  // order, on top in either case. rect_ is not converted, so a child keeps its numbers and they
  // are read relative to the new parent.
  CWnd* old = parent_;
  if (old == newParent) return old;
  if (old) {
    auto& sib = old->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    WndLayer::ZRemove(m_hWnd);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.insert(parent_->children_.begin(), this);
  } else if (m_hWnd) {
    WndLayer::ZRaise(*this);
  }
  if (auto* b = CurrentBackend(); b && m_hWnd) {
    b->SetPeerParent(*this, newParent);
    if (!parent_ && (style_ & WS_VISIBLE)) WndLayer::KeepTopmostAbove(*this);
  }
  return old;
}

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (!w->IsTopLevel() && w->parent_) w = w->parent_;
  return const_cast<CWnd*>(w);
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
  // Starts at the parent, so a window is not its own child, while descendants at any depth count.
  // Null gives FALSE.
  for (const CWnd* w = wnd ? wnd->parent_ : nullptr; w; w = w->parent_) {
    if (w == this) return TRUE;
  }
  return FALSE;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
  if (cmd == GW_CHILD) return children_.empty() ? nullptr : children_.front();
  if (cmd == GW_OWNER) return owner_;
  // Builds the siblings from top to bottom, so GW_HWNDNEXT goes to the window below and
  // GW_HWNDPREV to the one above. At either end, or if this window is not in the list, the result
  // is null.
  std::vector<CWnd*> list;
  if (parent_) {
    list = parent_->children_;
  } else {
    for (HWND h : WndLayer::ZOrder()) {
      if (CWnd* w = FromHandle(h)) list.push_back(w);
    }
  }
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), this);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == list.end() || it == list.begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

CWnd* CWnd::GetDlgItem(int id) const {
  for (CWnd* c : children_) {
    if (static_cast<int>(c->id_) == id) return c;
  }
  return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD old = style_;
  // Visibility cannot be changed here whatever the masks say: the bit must agree with the peer,
  // and ShowWindow keeps the two together.
  DWORD keepVisible = style_ & WS_VISIBLE;
  style_ = ((style_ & ~remove) | add) & ~WS_VISIBLE;
  style_ |= keepVisible;
  if (swpFlags) SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 0, 0, swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  return old != style_;
}

// ---------------------------------------------------------------- geometry

void CWnd::GetWindowRect(LPRECT rect) const {
  // rect_ is relative to the parent's client area for a child, and in screen coordinates for a
  // top-level window. The parent's origin is found by the same call, up the chain: a child at
  // (5,5) in a child at (10,20) of a window at (100,100) starts at (115,125).
  CRect r = rect_;
  if (!IsTopLevel() && parent_) {
    POINT origin{0, 0};
    parent_->ClientToScreen(&origin);
    r.OffsetRect(origin);
  }
  *rect = r;
}

// Client area and window have the same size and origin in this layer; the coordinate conversions
// below rely on that and use the window rectangle alone.
void CWnd::GetClientRect(LPRECT rect) const { *rect = CRect(0, 0, rect_.Width(), rect_.Height()); }

void CWnd::ClientToScreen(LPPOINT pt) const {
  CRect r;
  GetWindowRect(&r);
  pt->x += r.left;
  pt->y += r.top;
}

void CWnd::ClientToScreen(LPRECT rect) const {
  CRect r;
  GetWindowRect(&r);
  rect->left += r.left;
  rect->right += r.left;
  rect->top += r.top;
  rect->bottom += r.top;
}

void CWnd::ScreenToClient(LPPOINT pt) const {
  CRect r;
  GetWindowRect(&r);
  pt->x -= r.left;
  pt->y -= r.top;
}

void CWnd::ScreenToClient(LPRECT rect) const {
  CRect r;
  GetWindowRect(&r);
  rect->left -= r.left;
  rect->right -= r.left;
  rect->top -= r.top;
  rect->bottom -= r.top;
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT pts, UINT count) const {
  for (UINT i = 0; i < count; ++i) {
    ClientToScreen(&pts[i]);
    if (to) to->ScreenToClient(&pts[i]);
  }
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
  SetWindowPos(static_cast<const CWnd*>(nullptr), x, y, cx, cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return SetWindowPos(insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!m_hWnd) return FALSE;
  // Kept in a local because a handler may destroy the window and even delete the object. After
  // each dispatch the handle is tested before a member is read again.
  HWND self = m_hWnd;
  WINDOWPOS wp;
  wp.hwnd = m_hWnd;
  wp.hwndInsertAfter = insertAfter;
  wp.x = (flags & SWP_NOMOVE) ? rect_.left : x;
  wp.y = (flags & SWP_NOMOVE) ? rect_.top : y;
  wp.cx = (flags & SWP_NOSIZE) ? rect_.Width() : cx;
  wp.cy = (flags & SWP_NOSIZE) ? rect_.Height() : cy;
  wp.flags = flags;
  // The handler gets wp itself and may alter position, size, flags or order; what it leaves there
  // is what gets applied. The fields it sees are complete, with the present values filled in for
  // parts that are not to change.
  if (!(flags & SWP_NOSENDCHANGING)) {
    Dispatch(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!IsWindow(self)) return FALSE;
  }
  if (stripHeight_ > 0 && showState_ == SW_SHOWMINIMIZED) {
    // A minimised strip keeps its height; where it goes is its minimised position.
    wp.cy = stripHeight_;
    if (!(flags & SWP_NOMOVE)) {
      minPosition_ = POINT{wp.x, wp.y};
      hasMinPosition_ = true;
    }
  }
  CRect target(wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy);
  // Parts that turn out equal are marked as unchanged, which decides what is announced: the same
  // corner with a new size gives WM_SIZE but no WM_MOVE.
  UINT changed = wp.flags;
  if (target.TopLeft() == rect_.TopLeft()) changed |= SWP_NOMOVE;
  if (target.Size() == rect_.Size()) changed |= SWP_NOSIZE;
  ApplyPosition(target, changed, wp.hwndInsertAfter);
  if (!IsWindow(self)) return FALSE;
  // A request that changed nothing, and did not ask for a new order or frame, ends without
  // WM_WINDOWPOSCHANGED. This also ends the recursion when a handler sets a position that is
  // already reached.
  if ((changed & SWP_NOMOVE) && (changed & SWP_NOSIZE) && !(changed & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) &&
      (flags & SWP_NOZORDER) && !(flags & SWP_FRAMECHANGED)) {
    return TRUE;
  }
  // Read back from rect_, since showing or activating the window in ApplyPosition runs handlers
  // that may have moved it again.
  WINDOWPOS done = wp;
  done.x = rect_.left;
  done.y = rect_.top;
  done.cx = rect_.Width();
  done.cy = rect_.Height();
  done.flags = changed;
  Dispatch(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return TRUE;
}

void CWnd::ApplyPosition(const CRect& rect, UINT flags, HWND insertAfter) {
  auto* b = CurrentBackend();
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    rect_ = rect;
    // The normal rectangle follows only in the normal state. Maximised or minimised sizes must not
    // overwrite it, as it is where SW_RESTORE goes back to.
    if (showState_ == SW_SHOWNORMAL) normalRect_ = rect_;
    if (b) b->SetPeerGeometry(*this, rect_);
  }
  if (!(flags & SWP_NOZORDER)) {
    // HWND_TOPMOST and HWND_NOTOPMOST change a lasting style, not just the order. The backend is
    // told before the window is raised, and only if the style really changed.
    DWORD oldEx = exStyle_;
    if (insertAfter == HWND_TOPMOST) exStyle_ |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) exStyle_ &= ~WS_EX_TOPMOST;
    if (b && oldEx != exStyle_ && IsTopLevel()) b->UpdatePeerKind(*this);
    if (IsTopLevel()) {
      // For a top-level window HWND_BOTTOM lowers and every other value raises, including the
      // handle of a particular window. The exact place behind a given window is kept for children
      // only.
      if (insertAfter == HWND_BOTTOM) {
        WndLayer::ZLower(*this);
        if (b) b->LowerPeer(*this);
      } else {
        WndLayer::ZRaise(*this);
        if (b) b->RaisePeer(*this);
        WndLayer::KeepTopmostAbove(*this);
      }
    } else if (parent_) {
      auto& sib = parent_->children_;
      // Taken out first, so that the position is found in the list without this window. With
      // children A, B, C, placing C after A leaves A, B, then puts C behind A: A, C, B. Behind
      // means below, as the front is the top.
      sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
      CWnd* after = FromHandle(insertAfter);
      auto pos = sib.begin();
      if (insertAfter == HWND_BOTTOM) {
        pos = sib.end();
      } else if (after) {
        pos = std::find(sib.begin(), sib.end(), after);
        if (pos != sib.end()) ++pos;
      }
      sib.insert(pos, this);
      if (b) {
        if (pos == sib.begin() || insertAfter == HWND_TOP) b->RaisePeer(*this);
        if (insertAfter == HWND_BOTTOM) b->LowerPeer(*this);
      }
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  // Activation is the default and SWP_NOACTIVATE switches it off, so a plain move of a visible
  // top-level window also activates it.
  if (!(flags & SWP_NOACTIVATE) && IsTopLevel() && (style_ & WS_VISIBLE) && !(exStyle_ & WS_EX_NOACTIVATE) &&
      !(flags & SWP_HIDEWINDOW)) {
    WndLayer::Activate(this, WA_ACTIVE);
  }
}

// ---------------------------------------------------------------- show state

BOOL CWnd::ShowWindow(int cmd) {
  if (!m_hWnd) return FALSE;
  HWND self = m_hWnd;
  BOOL wasVisible = (style_ & WS_VISIBLE) ? TRUE : FALSE;
  auto* b = CurrentBackend();
  bool activate = false;
  int newState = showState_;
  // Each command is reduced to a target state and whether to activate. SW_SHOW and SW_SHOWNA leave
  // the state alone, so a maximised window that was hidden comes back maximised. The result tells
  // whether the window was visible before.
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) {
        // Hidden by hand: the backend keeps it hidden when its parent shows later.
        if (b) b->ShowPeer(*this, false);
        return FALSE;
      }
      Dispatch(WM_SHOWWINDOW, FALSE, 0);
      style_ &= ~WS_VISIBLE;
      if (b) b->ShowPeer(*this, false);
      if (WndLayer::Active() == m_hWnd) WndLayer::Activate(nullptr, WA_INACTIVE);
      // The focus inside a hidden child goes back to its parent, as the window system does
      // (left nowhere, keys went on to the hidden control's native widget); a hidden
      // top-level window leaves none.
      if (CWnd* f = GetFocus(); f && (f == this || IsChild(f))) {
        CWnd* parent = IsTopLevel() ? nullptr : GetParent();
        WndLayer::SetFocusTo(parent && IsWindow(parent->m_hWnd) ? parent : nullptr);
      }
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      newState = SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      newState = SW_SHOWMAXIMIZED;
      activate = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      activate = true;
      newState = SW_SHOWNORMAL;
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNOACTIVATE:
      newState = SW_SHOWNORMAL;
      break;
    case SW_SHOWNA:
    default:
      break;
  }
  if (cmd == SW_RESTORE && showState_ == SW_SHOWMAXIMIZED && wasVisible) newState = SW_SHOWNORMAL;
  if (!wasVisible) {
    // Announced before the style bit is set, so in the handler the window still counts as hidden.
    // The peer appears only after the handler has returned, and not at all if it destroyed the
    // window.
    Dispatch(WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(self)) return FALSE;
    style_ |= WS_VISIBLE;
    if (b) b->ShowPeer(*this, true);
    WndLayer::KeepTopmostAbove(*this);
  }
  if (newState != showState_) {
    int old = showState_;
    // The rectangle is saved before the state changes. With showState_ already new, the
    // ApplyPosition call below leaves normalRect_ alone when maximising or minimising.
    if (old == SW_SHOWNORMAL) normalRect_ = rect_;
    showState_ = newState;
    // With a strip height set, a minimised top-level window stays on screen as a low bar at a
    // position of its own, so the backend must not minimise it natively.
    const bool strip = stripHeight_ > 0 && IsTopLevel();
    if (b && !strip && (old == SW_SHOWMINIMIZED || newState == SW_SHOWMINIMIZED)) {
      b->MinimizePeer(*this, newState == SW_SHOWMINIMIZED);
      if (newState != SW_SHOWMINIMIZED) WndLayer::KeepTopmostAbove(*this);
    }
    CRect target = normalRect_;
    if (newState == SW_SHOWMAXIMIZED) {
      // The maximum position is relative to the monitor nearest to the normal rectangle. With a
      // monitor starting at (1920,0), position (0,0) and size 1920 by 1040, the target is
      // (1920,0,3840,1040).
      MINMAXINFO mmi = WndLayer::MinMaxFor(*this);
      MONITORINFO mi;
      GetMonitorInfo(MonitorFromRect(&normalRect_, MONITOR_DEFAULTTONEAREST), &mi);
      target = CRect(mi.rcMonitor.left + mmi.ptMaxPosition.x, mi.rcMonitor.top + mmi.ptMaxPosition.y,
                     mi.rcMonitor.left + mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                     mi.rcMonitor.top + mmi.ptMaxPosition.y + mmi.ptMaxSize.y);
    }
    if (newState == SW_SHOWMINIMIZED) {
      if (WndLayer::Active() == m_hWnd) WndLayer::Activate(nullptr, WA_INACTIVE);
      if (!IsWindow(self)) return wasVisible;
      // Without a strip the stored rectangle stays as it was; only WM_SIZE with SIZE_MINIMIZED and
      // size 0 is sent.
      if (!strip) {
        Dispatch(WM_SIZE, SIZE_MINIMIZED, 0);
        return wasVisible;
      }
      // A normal rectangle of (100,100,500,400) with a strip height of 24 and no stored position
      // becomes (100,100,500,124). Once the strip has been moved, the stored position is used
      // instead.
      const POINT at = hasMinPosition_ ? minPosition_ : POINT{normalRect_.left, normalRect_.top};
      target = CRect(at.x, at.y, at.x + normalRect_.Width(), at.y + stripHeight_);
    }
    // A change of state is always announced with its size, even when the rectangle stays
    // (restoring from minimised).
    WINDOWPOS wp;
    wp.hwnd = m_hWnd;
    wp.x = target.left;
    wp.y = target.top;
    wp.cx = target.Width();
    wp.cy = target.Height();
    wp.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    Dispatch(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!IsWindow(self)) return wasVisible;
    ApplyPosition(CRect(wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy), SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
    // The flags are set afresh without SWP_NOMOVE and SWP_NOSIZE, so the default handling sends
    // both WM_MOVE and WM_SIZE.
    wp.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    Dispatch(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!IsWindow(self)) return wasVisible;
  }
  if (activate && IsTopLevel() && !(exStyle_ & WS_EX_NOACTIVATE)) WndLayer::Activate(this, WA_ACTIVE);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  // A child shows only if every window up to its top-level window is visible. The chain ends
  // there, so a hidden owner does not count.
  for (const CWnd* w = this; w; w = w->IsTopLevel() ? nullptr : w->parent_) {
    if (!(w->style_ & WS_VISIBLE)) return FALSE;
  }
  return m_hWnd != nullptr;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
  if (!m_hWnd) return FALSE;
  wp->flags = 0;
  wp->showCmd = static_cast<UINT>(showState_);
  wp->rcNormalPosition = showState_ == SW_SHOWNORMAL ? rect_ : normalRect_;
  wp->ptMinPosition = hasMinPosition_ ? minPosition_ : POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
  if (!m_hWnd) return FALSE;
  CRect r = wp->rcNormalPosition;
  if (wp->flags & WPF_SETMINPOSITION) {
    minPosition_ = wp->ptMinPosition;
    hasMinPosition_ = true;
  }
  // In the normal state the window moves at once. In any other state only the normal rectangle is
  // stored, and the window takes it when it is restored.
  if (showState_ == SW_SHOWNORMAL) {
    SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  normalRect_ = r;
  if (wp->showCmd == SW_HIDE) return ShowWindow(SW_HIDE);
  return ShowWindow(static_cast<int>(wp->showCmd)), TRUE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  BOOL wasDisabled = (style_ & WS_DISABLED) ? TRUE : FALSE;
  if (enable) {
    style_ &= ~WS_DISABLED;
  } else {
    style_ |= WS_DISABLED;
  }
  // Backend and handlers hear only of real changes; enabling an enabled window sends no WM_ENABLE.
  // The result is the former state, not success.
  if (wasDisabled != !enable) {
    if (auto* b = CurrentBackend()) b->SetPeerEnabled(*this, enable != FALSE);
    Dispatch(WM_ENABLE, enable, 0);
  }
  return wasDisabled;
}

int CWnd::SetWindowRgn(HRGN rgn, BOOL redraw) {
  // The shape is copied now and the handle is not kept: the caller releases its region.
  auto* b = CurrentBackend();
  if (b) {
    if (rgn && plat::g_regionRects) {
      auto rects = plat::g_regionRects(rgn);
      b->SetPeerMask(*this, &rects);
    } else {
      b->SetPeerMask(*this, nullptr);
    }
  }
  if (redraw) Invalidate();
  return 1;
}

BOOL CWnd::BringWindowToTop() {
  return SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL CWnd::SetForegroundWindow() {
  WndLayer::Activate(GetTopLevelParent(), WA_ACTIVE);
  return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetActiveWindow();
  WndLayer::Activate(GetTopLevelParent(), WA_ACTIVE);
  return old;
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(WndLayer::Active()); }

// ---------------------------------------------------------------- text and painting

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL bigIcon) const {
  // With a window the icon is asked for by message, so a WM_GETICON handler can answer; without
  // one the stored icon is returned.
  return m_hWnd ? reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0))
                : icons_[bigIcon ? 1 : 0];
}

void CWnd::SetWindowText(const char* text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL) {
  // The thread test comes first, because the gathering list belongs to the calling thread and the
  // backend is to be called on the window's thread only. A gathered request ends here and the
  // backend does not hear of it.
  if (!m_hWnd || InvalidateFromAfar(m_hWnd, rect)) return;
  if (GatheredInvalidation(this, rect)) return;
  if (auto* b = CurrentBackend()) b->InvalidatePeer(*this, rect);
}

namespace {
// The windows of this thread gathering their invalidations, with what each was asked.
thread_local std::vector<std::pair<const CWnd*, std::vector<RECT>>> gatheringWindows;
}  // namespace

bool GatheredInvalidation(const CWnd* wnd, const RECT* rect) {
  auto& all = gatheringWindows;
  if (all.empty()) return false;
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& g) { return g.first == wnd; });
  if (it == all.end()) return false;
  // A null rectangle is stored as the client area of this moment. An empty one is dropped but
  // still reported as taken, so it does not reach the backend either.
  RECT r{};
  if (rect)
    r = *rect;
  else
    wnd->GetClientRect(&r);
  if (r.right > r.left && r.bottom > r.top) it->second.push_back(r);
  return true;
}

// Gathering does not nest: a second call for the same window has no effect and the first end
// closes it. Only the address is stored, so gathering must end before the window object goes away.
void GatherInvalidations(const CWnd& wnd) {
  auto& all = gatheringWindows;
  if (std::none_of(all.begin(), all.end(), [&](const auto& g) { return g.first == &wnd; })) all.emplace_back(&wnd, std::vector<RECT>());
}

// Returns the requests in the order made, neither merged nor passed on. The caller has to
// invalidate what should be painted, since the backend has not been told.
std::vector<RECT> EndGatheringInvalidations(const CWnd& wnd) {
  auto& all = gatheringWindows;
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& g) { return g.first == &wnd; });
  if (it == all.end()) return {};
  std::vector<RECT> asked = std::move(it->second);
  all.erase(it);
  return asked;
}

void CWnd::SetOpaquePaint(bool opaque) {
  if (opaquePaint_ == opaque) return;
  opaquePaint_ = opaque;
  if (auto* b = CurrentBackend(); b && m_hWnd) b->SetPeerOpaque(*this, opaque);
}

void CWnd::UpdateWindow() {
  if (auto* b = CurrentBackend(); b && m_hWnd) b->UpdatePeer(*this);
}

void CWnd::PaintPendingNow() {
  if (auto* b = CurrentBackend(); b && m_hWnd) b->PaintPendingPeer(*this);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) != 0);
  // Children are marked as a whole, as the rectangle is in this window's coordinates. They are not
  // asked to update one by one; the single update below comes when all areas are marked.
  if (flags & RDW_ALLCHILDREN) {
    for (CWnd* c : children_) c->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
  }
  if (flags & RDW_UPDATENOW) UpdateWindow();
  return TRUE;
}

CDC* CWnd::BeginPaint(PAINTSTRUCT* ps) {
  plat::PaintSurface none;
  GetClientRect(&none.rcPaint);
  // Outside a paint there is no surface, and a default one covering the whole client area stands
  // in. The DC can be null, so callers test it; EndPaint copes with that and must follow to
  // release a real one.
  const plat::PaintSurface& s = paintSurface_ ? *paintSurface_ : none;
  ps->rcPaint = s.rcPaint;
  ps->fErase = FALSE;
  ps->dc = plat::g_paintMake ? plat::g_paintMake(*this, s) : nullptr;
  return ps->dc;
}

void CWnd::EndPaint(PAINTSTRUCT* ps) {
  if (ps->dc && plat::g_paintRelease) plat::g_paintRelease(*this, ps->dc);
  ps->dc = nullptr;
}

// ---------------------------------------------------------------- focus, capture, timers

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  WndLayer::SetFocusTo(this);
  return old;
}

CWnd* CWnd::GetFocus() { return FromHandle(WndLayer::Focus()); }

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  WndLayer::SetCaptureTo(this);
  return old;
}

CWnd* CWnd::GetCapture() { return FromHandle(WndLayer::Capture()); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) { return StartTimer(id, elapseMs, false); }

UINT_PTR CWnd::StartTimer(UINT_PTR id, UINT elapseMs, bool precise) {
  if (!m_hWnd) return 0;
  auto* b = CurrentBackend();
  if (!b) return 0;
  // The window lists its timer ids so that TearDown can stop them. Starting an id again does not
  // list it twice, but hands the backend the new interval. An interval of 0 becomes 1 ms.
  if (std::find(timers_.begin(), timers_.end(), id) == timers_.end()) timers_.push_back(id);
  b->StartTimer(m_hWnd, id, std::max<UINT>(elapseMs, 1), precise);
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  auto it = std::find(timers_.begin(), timers_.end(), id);
  // Only ids started through this object and still listed are stopped; others give FALSE and the
  // backend is not called.
  if (it == timers_.end()) return FALSE;
  timers_.erase(it);
  if (auto* b = CurrentBackend()) b->StopTimer(m_hWnd, id);
  return TRUE;
}

// ---------------------------------------------------------------- Windows calls over handles

namespace {
CWnd* W(HWND h) { return CWnd::FromHandle(h); }
}  // namespace

BOOL IsWindowVisible(HWND hwnd) { auto* w = W(hwnd); return w ? w->IsWindowVisible() : FALSE; }
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  auto* w = W(hwnd);
  if (!w) return FALSE;
  w->GetWindowRect(rect);
  return TRUE;
}
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  auto* w = W(hwnd);
  if (!w) return FALSE;
  w->GetClientRect(rect);
  return TRUE;
}
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) { auto* w = W(hwnd); return w ? w->GetWindowPlacement(wp) : FALSE; }
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto* w = W(hwnd);
  return w ? w->SetWindowPos(insertAfter, x, y, cx, cy, flags) : FALSE;
}
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // Any thread may invalidate; the window object itself is touched on its own thread only.
  if (hwnd && InvalidateFromAfar(hwnd, rect)) return TRUE;
  auto* w = W(hwnd);
  if (!w) return FALSE;
  w->InvalidateRect(rect, erase);
  return TRUE;
}
HWND GetFocus() { return WndLayer::Focus(); }
HWND SetFocus(HWND hwnd) {
  HWND old = WndLayer::Focus();
  WndLayer::SetFocusTo(W(hwnd));
  return old;
}
HWND GetActiveWindow() { return WndLayer::Active(); }
HWND GetCapture() { return WndLayer::Capture(); }
BOOL ReleaseCapture() {
  WndLayer::SetCaptureTo(nullptr);
  return TRUE;
}
BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  auto* w = W(hwnd);
  if (!w) return FALSE;
  w->ClientToScreen(pt);
  return TRUE;
}
BOOL GetCursorPos(LPPOINT pt) {
  auto* b = CurrentBackend();
  *pt = b ? b->CursorPos() : POINT{};
  return TRUE;
}
void TrackNcButtonPress(CWnd& wnd, int hit) {
  // Leaves the same record and capture as a press handled by WM_NCLBUTTONDOWN, so a window that
  // treats the press itself still gets the default action on release.
  WndLayer::Press() = {wnd.m_hWnd, hit};
  WndLayer::SetCaptureTo(&wnd);
}
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  auto* w = W(tme->hwndTrack);
  if (!w) return FALSE;
  UINT_PTR flags = w->TrackFlags();
  // Requests for the client area sit in the low byte and those for the non-client area in the
  // next: TME_LEAVE is 0x2, and with TME_NONCLIENT it is kept as 0x200. Both can be active at
  // once, and cancelling one leaves the other.
  UINT_PTR bits = tme->dwFlags & (TME_LEAVE | TME_HOVER);
  if (tme->dwFlags & TME_NONCLIENT) bits <<= 8;
  if (tme->dwFlags & TME_CANCEL) {
    flags &= ~bits;
    if ((tme->dwFlags & TME_HOVER) && WndLayer::Hovering().hwnd == w->m_hWnd) WndLayer::CancelHover();
  } else {
    flags |= bits;
  }
  WndLayer::SetTrack(*w, flags);
  if ((tme->dwFlags & TME_HOVER) && !(tme->dwFlags & TME_CANCEL)) WndLayer::ArmHover(*w, tme->dwHoverTime);
  return TRUE;
}
std::vector<HWND> TopLevelWindowsInZOrder() { return WndLayer::ZOrder(); }

HWND WindowFromPoint(POINT pt) {
  auto* b = CurrentBackend();
  CWnd* w = b ? b->WindowAtPoint(pt) : nullptr;
  return w ? w->m_hWnd : nullptr;
}

UINT RegisterWindowMessage(const char* name) {
  static std::mutex mutex;
  static std::map<std::string, UINT> ids;
  if (!name || !*name) return 0;
  std::lock_guard lock(mutex);
  // The first name gets 0xC000, the next 0xC001. For a known name emplace changes nothing and the
  // earlier id is returned, so all callers in the process agree on it. Null and empty names give
  // 0.
  auto [it, added] = ids.emplace(name, static_cast<UINT>(0xC000 + ids.size()));
  return it->second;
}

bool plat::WindowBackend::PeerShown(const CWnd& wnd) const { return wnd.IsWindowVisible() != FALSE; }

}  // namespace plat
