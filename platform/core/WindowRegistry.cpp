#include "platform/core/WindowRegistry.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/ThreadQueue.h"

namespace plat {

namespace {

// Slots live in chunks that never move, so a handle can be checked without the lock: the
// target, owner thread and generation are atomics written under g_mutex and read in that
// order; a generation still matching after the reads means the target and owner belong to
// the handle (a slot's next target is stored only after its generation moved on).
struct Slot {
  std::atomic<uint32_t> generation{1};
  std::atomic<MessageTarget*> target{nullptr};
  std::atomic<DWORD> ownerThread{0};  // 0 when the registering thread had no queue
  std::shared_ptr<ThreadQueue> owner;  // under g_mutex
};

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;

std::mutex g_mutex;
std::atomic<Slot*> g_chunks[kMaxChunks];
std::atomic<uint32_t> g_slotCount{1};  // slot 0 is never used: null handle

std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>;
  return *free;
}

uintptr_t Encode(uint32_t index, uint32_t generation) {
  return (static_cast<uintptr_t>(generation) << 32) | index;
}

uint32_t IndexOf(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFFFFFFu); }
uint32_t GenerationOf(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) >> 32); }

[[gnu::always_inline]] inline Slot* SlotAt(uint32_t index) {
  if (index == 0 || index >= g_slotCount.load(std::memory_order_acquire)) return nullptr;
  Slot* chunk = g_chunks[index >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
}

// The slot for a live handle, or null. Caller holds g_mutex.
Slot* Find(HWND hwnd) {
  Slot* s = SlotAt(IndexOf(hwnd));
  if (!s || s->generation.load() != GenerationOf(hwnd) || !s->target.load()) return nullptr;
  return s;
}

struct Live {
  MessageTarget* target = nullptr;
  DWORD ownerThread = 0;
};

// Any thread, no lock: the target and owner thread of a live handle.
[[gnu::always_inline]] inline Live Lookup(HWND hwnd) {
  const Slot* s = SlotAt(IndexOf(hwnd));
  if (!s) return {};
  Live out{s->target.load(), s->ownerThread.load()};
  if (s->generation.load() != GenerationOf(hwnd) || !out.target) return {};
  return out;
}

}  // namespace

void MessageTarget::DestroyHandle(HWND hwnd) {
  WindowProc(hwnd, WM_DESTROY, 0, 0);
  WindowRegistry::Unregister(hwnd);
}

HWND WindowRegistry::Register(MessageTarget* target) {
  auto owner = ThreadQueue::Current().CurrentIfAny();
  std::lock_guard lock(g_mutex);
  uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    index = g_slotCount.load();
    if ((index >> kChunkBits) >= kMaxChunks) return nullptr;
    if (!g_chunks[index >> kChunkBits].load()) g_chunks[index >> kChunkBits].store(new Slot[kChunkSize]);
    g_slotCount.store(index + 1, std::memory_order_release);
  }
  Slot& s = *SlotAt(index);
  s.ownerThread.store(owner ? owner->ThreadId() : 0);
  s.owner = std::move(owner);
  s.target.store(target);
  return reinterpret_cast<HWND>(Encode(index, s.generation.load()));
}

void WindowRegistry::Unregister(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Slot* s = Find(hwnd);
  if (!s) return;
  s->target.store(nullptr);
  s->ownerThread.store(0);
  uint32_t next = s->generation.load() + 1;
  if (next == 0) next = 1;
  s->generation.store(next);
  s->owner.reset();
  FreeSlots().push_back(IndexOf(hwnd));
}

bool WindowRegistry::IsLive(HWND hwnd) { return Lookup(hwnd).target != nullptr; }

MessageTarget* WindowRegistry::Target(HWND hwnd) { return Lookup(hwnd).target; }

std::shared_ptr<ThreadQueue> WindowRegistry::OwnerQueue(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Slot* s = Find(hwnd);
  return s ? s->owner : nullptr;
}

DWORD WindowRegistry::OwnerThreadId(HWND hwnd) { return Lookup(hwnd).ownerThread; }

namespace {
// CurrentThreadId(), kept where it is cheapest to read. Our libraries are linked into the
// programs only (never into a module loaded later), so the thread's block is reached without a
// call; with the general model the compiler saves the caller's registers around one.
[[gnu::tls_model("initial-exec")]] thread_local DWORD t_threadId = 0;

// The target when the calling thread owns the window and has kept its id already, else null.
[[gnu::always_inline]] inline MessageTarget* KnownOwnTarget(HWND hwnd) {
  const Live l = Lookup(hwnd);
  return l.ownerThread != 0 && l.ownerThread == t_threadId ? l.target : nullptr;
}
}  // namespace

MessageTarget* WindowRegistry::OwnTarget(HWND hwnd) {
  const Live l = Lookup(hwnd);
  if (l.ownerThread == 0) return nullptr;
  if (t_threadId == 0) t_threadId = CurrentThreadId();
  return l.ownerThread == t_threadId ? l.target : nullptr;
}

}  // namespace plat

using plat::MSG;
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

namespace {
// Another thread's window (or none): the call runs on its owner thread. Out of line, so that
// the own thread's call saves no registers and ends in a jump to the window. A thread's first
// call comes here too (its id not kept yet).
[[gnu::noinline]] LRESULT SendOutOfLine(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto* t = WindowRegistry::OwnTarget(hwnd)) return t->WindowProc(hwnd, msg, wParam, lParam);
  auto q = WindowRegistry::OwnerQueue(hwnd);
  if (!q) return 0;
  return q->SendCall([=]() -> LRESULT {
    auto* t = WindowRegistry::Target(hwnd);  // re-checked on the owner thread
    return t ? t->WindowProc(hwnd, msg, wParam, lParam) : 0;
  });
}
}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window's own thread calls it directly, without the lock or the queue.
  if (auto* t = plat::KnownOwnTarget(hwnd)) return t->WindowProc(hwnd, msg, wParam, lParam);
  return SendOutOfLine(hwnd, msg, wParam, lParam);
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
