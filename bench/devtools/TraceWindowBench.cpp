// The trace window following a quote connection at 20,000 messages a second: each message
// (made untimed, as the connection's thread makes it) is notified on the connection's
// observer set as the connection does for its raw text, the
// window adds its line, and every frame pumps the queue and paints what the window invalidated. The figure
// is the user-interface thread's CPU per message; the baseline is the same traffic with the
// window tracing nothing.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "bench/WindowBench.h"
#include "config/QVConfigTest.h"
#include "net/InternalMessages.h"
#include "runtime/DpiPoints.h"
#include "tests/net/ServiceTestSupport.h"
#include "ui/devtools/QVTraceWnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::CreateLayoutForType;
using nbui::frame::SetTraceWndCreator;

using nbconfig::QVConfig;
using plat::RECT;
using nbrt::AppRuntime;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::Service;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::devtools::InstallTraceWnd;
using nbui::devtools::QVTraceWnd;
using nbui::devtools::TraceSources;

using nbrt::SetScreenDpiProvider;

namespace {

// The bench's one connection.
struct Sources : TraceSources {
  Service* quote;
  explicit Sources(Service* quote) : quote(quote) {}
  std::vector<Service*> Named(const std::string& name) const override {
    if (name == "Quote") return {quote};
    return {};
  }
};

struct TraceScene : benchwnd::Stage {
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  std::unique_ptr<nettest::TestService> quote = std::make_unique<nettest::TestService>("Quote", strand);
  QVTraceWnd* wnd = nullptr;

  explicit TraceScene(bool traced) {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    config.Init();
    config.Test().TraceServices.Set(traced ? std::set<std::string>{"Quote"} : std::set<std::string>{}, false);
    InstallTraceWnd();
    OpenHost(RECT{0, 0, 800, 600});
    auto layout = CreateLayoutForType("Trace", &config);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 780, 560};
    wnd = new QVTraceWnd(nbtest::TestContext(), std::make_unique<Sources>(quote.get()));
    wnd->Create(layout);
    Settle();
  }
  ~TraceScene() {
    wnd->DestroyWindow();
    delete wnd;
    nbtest::PumpPending();
    SetTraceWndCreator(nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // The connection's thread makes the messages: made untimed, ahead of each frame.
  void Make(int n) {
    for (int i = 0; i < n; ++i)
      made.push_back(MakeMessage<InternalMessages::MsgMessageReceived>(
          quote.get(), "L1|MSFT|" + std::to_string(100 + (i % 50)) + ".25|" + std::to_string(i) + "|@"));
  }
  void Send(int n) {
    for (int i = 0; i < n && !made.empty(); ++i) {
      if (made.front()) quote->NotifyMessage(made.front());
      made.pop_front();
    }
  }
  std::deque<NBPtr::buffer_ptr> made;
  void Frame() {
    nbtest::PumpPending();
    fake.Advance(16);                 // the window's own timers
    wnd->GetCWnd()->UpdateWindow();  // paints what the window invalidated
  }
};

void BM_TraceWindow20kPerSecond(benchmark::State& state) {
  TraceScene scene(state.range(0) != 0);
  benchwnd::Seconds seconds;
  constexpr int kPerSecond = 20000, kPerFrame = kPerSecond / benchwnd::kFramesPerSecond + 1;
  scene.Make(kPerFrame);
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, kPerSecond, [&](int n) { scene.Send(n); }, [&](int) { scene.Frame(); },
        [&](int) { scene.Make(kPerFrame - static_cast<int>(scene.made.size())); });
  state.counters["ui_cpu_us_per_message"] = seconds.sent ? seconds.cpuNs / 1e3 / static_cast<double>(seconds.sent) : 0;
  state.counters["rows"] = static_cast<double>(scene.wnd->GetRowCount());
  benchwnd::ReportFrames(state, seconds.frameMs);
}
BENCHMARK(BM_TraceWindow20kPerSecond)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
