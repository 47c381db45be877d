#include "platform/core/WindowRegistry.h"

#include <mutex>
#include <vector>

#include "platform/core/ThreadQueue.h"

namespace plat {

namespace {

struct Slot {
  uint32_t generation = 1;
  MessageTarget* target = nullptr;
  std::shared_ptr<ThreadQueue> owner;
};

std::mutex g_mutex;
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);  // slot 0 is never used: null handle
  return *slots;
}
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>;
  return *free;
}

uintptr_t Encode(uint32_t index, uint32_t generation) {
  return (static_cast<uintptr_t>(generation) << 32) | index;
}

// The slot for a live handle, or null. Caller holds g_mutex.
Slot* Find(HWND hwnd) {
  auto v = reinterpret_cast<uintptr_t>(hwnd);
  uint32_t index = static_cast<uint32_t>(v & 0xFFFFFFFFu);
  uint32_t generation = static_cast<uint32_t>(v >> 32);
  auto& slots = Slots();
  if (index == 0 || index >= slots.size()) return nullptr;
  Slot& s = slots[index];
  if (s.generation != generation || !s.target) return nullptr;
  return &s;
}

}  // namespace

void MessageTarget::DestroyHandle(HWND hwnd) {
  WindowProc(hwnd, WM_DESTROY, 0, 0);
  WindowRegistry::Unregister(hwnd);
}

HWND WindowRegistry::Register(MessageTarget* target) {
  auto owner = ThreadQueue::Current().CurrentIfAny();
  std::lock_guard lock(g_mutex);
  auto& slots = Slots();
  uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& s = slots[index];
  s.target = target;
  s.owner = std::move(owner);
  return reinterpret_cast<HWND>(Encode(index, s.generation));
}

void WindowRegistry::Unregister(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Slot* s = Find(hwnd);
  if (!s) return;
  s->target = nullptr;
  s->owner.reset();
  if (++s->generation == 0) s->generation = 1;
  FreeSlots().push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFFFFFFu));
}

bool WindowRegistry::IsLive(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  return Find(hwnd) != nullptr;
}

MessageTarget* WindowRegistry::Target(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Slot* s = Find(hwnd);
  return s ? s->target : nullptr;
}

std::shared_ptr<ThreadQueue> WindowRegistry::OwnerQueue(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Slot* s = Find(hwnd);
  return s ? s->owner : nullptr;
}

DWORD WindowRegistry::OwnerThreadId(HWND hwnd) {
  auto q = OwnerQueue(hwnd);
  return q ? q->ThreadId() : 0;
}

}  // namespace plat

using plat::ThreadQueue;
using plat::WindowRegistry;

BOOL IsWindow(HWND hwnd) { return WindowRegistry::IsLive(hwnd) ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = WindowRegistry::OwnerQueue(hwnd);
  if (!q) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  return q->Post(m) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = ThreadQueue::ForThread(threadId);
  if (!q) return FALSE;
  MSG m;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  return q->Post(m) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = WindowRegistry::OwnerQueue(hwnd);
  if (!q) return 0;
  return q->SendCall([=]() -> LRESULT {
    auto* t = WindowRegistry::Target(hwnd);  // re-checked on the owner thread
    return t ? t->WindowProc(hwnd, msg, wParam, lParam) : 0;
  });
}

BOOL GetMessage(MSG* msg) { return ThreadQueue::Current().Get(*msg) ? TRUE : FALSE; }

BOOL PeekMessage(MSG* msg, UINT removeFlags) {
  return ThreadQueue::Current().Peek(*msg, removeFlags) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg->hwnd) return 0;
  auto* t = WindowRegistry::Target(msg->hwnd);
  return t ? t->WindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode) { ThreadQueue::Current().PostQuit(exitCode); }

HWND CreateMessageWindow(plat::MessageTarget* target) { return WindowRegistry::Register(target); }

BOOL DestroyWindow(HWND hwnd) {
  auto* t = WindowRegistry::Target(hwnd);
  if (!t) return FALSE;
  t->DestroyHandle(hwnd);
  return TRUE;
}

DWORD GetCurrentThreadId() { return plat::CurrentThreadId(); }
