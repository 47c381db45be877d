// Message routing costs of the window layer (in-memory backend, no Qt): a message handled
// at the bottom of a three-level message map chain, a posted message through the queue,
// and a key press pre-translated through a window chain into WM_KEYDOWN and WM_CHAR.
#include <benchmark/benchmark.h>

#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/Wnd.h"

using plat::CRect;
using plat::CWnd;

namespace {

// Message numbers from WM_APP up are free for an application's own use, so this one cannot clash
// with a system message.
constexpr UINT WM_BENCH = WM_APP + 11;

// The base of the chain and the only class here that handles WM_BENCH and the keys. Its handlers
// just count, so what is measured is the routing.
class Level1 : public CWnd {
 public:
  int64_t hits = 0;

 protected:
  LRESULT OnBench(WPARAM, LPARAM) {
    ++hits;
    return 0;
  }
  void OnKeyDown(UINT, UINT, UINT) { ++hits; }
  void OnChar(UINT, UINT, UINT) { ++hits; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Level1, CWnd)
  ON_MESSAGE(WM_BENCH, &Level1::OnBench)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

class Level2 : public Level1 {
  DECLARE_MESSAGE_MAP()
};
// None of these entries matches WM_BENCH; they are there to be searched. A lookup that starts at
// Level3 passes that map and this one before it reaches Level1.
BEGIN_MESSAGE_MAP(Level2, Level1)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class Level3 : public Level2 {
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Level3, Level2)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

void BM_SendThroughMapChain(benchmark::State& state) {
  // Declared before the window so that it outlives it; the window is also destroyed explicitly
  // while the backend is still there.
  plat::WindowLayerFakeBackend fake;
  Level3 w;
  w.CreateEx(0, "B", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  // SendMessage returns only after the handler has run, so one iteration is one complete dispatch.
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w.m_hWnd, WM_BENCH, 1, 2));
  w.DestroyWindow();
}
BENCHMARK(BM_SendThroughMapChain);

// The bound SendMessage is held against: a virtual call the compiler cannot see through.
class Receiver {
 public:
  virtual ~Receiver() = default;
  virtual LRESULT Receive(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};
class CountingReceiver : public Receiver {
 public:
  int64_t hits = 0;
  LRESULT Receive(UINT, WPARAM, LPARAM) override {
    ++hits;
    return 0;
  }
};

void BM_VirtualCall(benchmark::State& state) {
  CountingReceiver counting;
  Receiver* r = &counting;
  for (auto _ : state) {
    // Makes the compiler treat the pointer as unknown, so it cannot replace the virtual call with
    // a direct or inlined one.
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(r->Receive(WM_BENCH, 1, 2));
  }
}
BENCHMARK(BM_VirtualCall);

void BM_PostAndDrain(benchmark::State& state) {
  plat::WindowLayerFakeBackend fake;
  Level3 w;
  w.CreateEx(0, "B", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessage(w.m_hWnd, WM_BENCH, 0, 0);
    // The drain gets the same count as was posted, so messages do not pile up from one iteration
    // to the next.
    plat::DrainThreadQueue(batch);
  }
  // Counting messages makes the runs with 1 and 256 per batch comparable.
  state.SetItemsProcessed(state.iterations() * batch);
  w.DestroyWindow();
}
BENCHMARK(BM_PostAndDrain)->Arg(1)->Arg(256);

void BM_KeyPressThroughPreTranslation(benchmark::State& state) {
  plat::WindowLayerFakeBackend fake;
  // Destroyed in reverse order, so each child goes before its parent.
  Level3 top, mid, leaf;
  top.CreateEx(0, "T", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
  mid.Create("M", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 1);
  leaf.Create("L", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &mid, 2);
  // Keys go to the window with the focus; from the leaf the parent chain runs through mid to top,
  // three windows in all.
  leaf.SetFocus();
  for (auto _ : state) fake.KeyDown('A', u"a");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyPressThroughPreTranslation);

}  // namespace

BENCHMARK_MAIN();
