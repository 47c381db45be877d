// The browser view in the live engine: a small page from the load to its ready, and the
// bridge's round trip page -> host -> page, as p50 and p99 over many runs. Run by hand
// under a display: browser_live_bench [loads] [round trips].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WebView.h"
#include "platform/gui/Wnd.h"

using plat::CRect;
using plat::CWnd;
using plat::RECT;

namespace {

using benchfig::Percentile;

// The page answers each host call with one "back" event carrying the same data, so one message
// callback stands for one finished round trip.
constexpr char kPage[] = R"(<!doctype html><html><body><p>bench</p><script>
window.nb_from_host = function (c, a, d) { nb_to_host('event', 'back', d); };
</script></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::atoi(argv[1]) : 20;
  const int trips = argc > 2 ? std::atoi(argv[2]) : 500;
  plat::GuiApplication::EnsureCreated();
  CWnd parent;
  parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
  int ready = 0, answers = 0;
  // The callbacks capture the two counters by reference, so the counters are declared before the
  // view and outlive it.
  plat::BrowserView::Callbacks callbacks;
  callbacks.loaded = [&](bool, const std::string&) { ++ready; };
  callbacks.message = [&](const std::string&, const std::string&) { ++answers; };
  plat::BrowserView view(parent, RECT{0, 0, 400, 300}, {}, callbacks);
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

  std::vector<double> readyMs;
  for (int i = 0; i < loads; ++i) {
    // The count is taken before the load starts, so a ready that came during SetHtml itself would
    // still satisfy the wait.
    const int before = ready;
    const auto t0 = Clock::now();
    view.SetHtml(kPage, "https://bench.example.test/" + std::to_string(i));
    // The comma expression prints the fault and then yields 1 as the exit code, so a load that
    // times out ends the run without figures.
    if (!view.WaitFor([&] { return ready > before; }, 60000)) return std::fprintf(stderr, "no ready\n"), 1;
    readyMs.push_back(ms(Clock::now() - t0));
  }
  std::vector<double> tripMs;
  // The trips use the page left by the last load. Each waits for its answer before the next is
  // sent, so no two overlap and any new message belongs to the current trip.
  for (int i = 0; i < trips; ++i) {
    const int before = answers;
    const auto t0 = Clock::now();
    // For i = 3 the pieces join to ["event","ping",{"n":3}].
    view.SendToPage(R"(["event","ping",{"n":)" + std::to_string(i) + "}]");
    if (!view.WaitFor([&] { return answers > before; }, 60000)) return std::fprintf(stderr, "no answer\n"), 1;
    tripMs.push_back(ms(Clock::now() - t0));
  }
  // The first load is also shown alone, since the percentiles, which include it, would not tell it
  // from the others.
  std::printf("load to ready: %d loads, p50 %.1f ms, p99 %.1f ms (first %.1f ms)\n", loads, Percentile(readyMs, 0.5),
              Percentile(readyMs, 0.99), readyMs.front());
  std::printf("bridge round trip: %d trips, p50 %.2f ms, p99 %.2f ms\n", trips, Percentile(tripMs, 0.5),
              Percentile(tripMs, 0.99));
  return 0;
}
