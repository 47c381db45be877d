// The live page's round trips, by hand under a display (xvfb-run):
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a build/ci/bench/html/html_live_bench
// A key pressed in a page field until its value is in the model; a model write until the
// page has it and answered a sync. Percentiles as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWebEngineView>
#include <algorithm>
#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/html/QVFormWindowsHtml.h"

using plat::CRect;
using plat::CWnd;

using nbui::html::GetResourceUrlPrefix;
using nbui::html::NBHTMLControl;
using nbui::html::QVFormWindowsHtml;
using nbui::html::UseLiveHtmlBackend;

namespace {

// Made once and never destroyed: at exit the window layer's per-thread state goes before
// function statics, and a window torn down then reads freed memory.
struct LiveFixture {
  LiveFixture() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0);
    control.CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent,
                     NBHTMLControl::kControlId);
    bool ready = false;
    control.LoadURL(GetResourceUrlPrefix() + "/LiveTestPage.htm");
    control.CallWhenReady([&] { ready = true; });
    plat::GuiApplication::Instance()->RunUntil([&] { return ready; }, 30000);
    view = plat::QtWindowBackend::WidgetOf(control)->findChild<QWebEngineView*>();
    view->setFocus();
    view->page()->runJavaScript("document.getElementById('name').focus()");
    plat::GuiApplication::Instance()->RunUntil([] { return false; }, 300);
  }
  CWnd parent;
  NBHTMLControl control;
  QWebEngineView* view = nullptr;
};

void Percentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

// The "7" key pressed and released on the target.
void PressSeven(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

void BM_LiveKeyToModel(benchmark::State& state) {
  static LiveFixture& f = *new LiveFixture;
  auto name = f.control.Document()->FindByIdOrName(u"name");
  QWidget* target = f.view->focusProxy() ? f.view->focusProxy() : f.view;
  std::vector<double> ms;
  for (auto _ : state) {
    name->SetValue(u"");
    f.control.Sync(2000);
    QElapsedTimer t;
    t.start();
    PressSeven(target);
    const bool seen = plat::GuiApplication::Instance()->RunUntil(
        [&] { return name->Value() && *name->Value() == u"7"; }, 2000);
    ms.push_back(t.nsecsElapsed() / 1e6);
    if (!seen) state.SkipWithError("the key never reached the model");
  }
  Percentiles(state, ms);
}
BENCHMARK(BM_LiveKeyToModel)->Iterations(200)->Unit(benchmark::kMillisecond);

// A key pressed and a bounded Sync right after it, as before a dialog's OK: how often the
// model has the key once Sync returns.
void BM_LiveKeyThenSync(benchmark::State& state) {
  static LiveFixture& f = *new LiveFixture;
  auto name = f.control.Document()->FindByIdOrName(u"name");
  QWidget* target = f.view->focusProxy() ? f.view->focusProxy() : f.view;
  std::vector<double> ms;
  int caught = 0, total = 0;
  for (auto _ : state) {
    name->SetValue(u"");
    f.control.Sync(2000);
    QElapsedTimer t;
    t.start();
    PressSeven(target);
    f.control.Sync(QVFormWindowsHtml::kSyncMs);
    ms.push_back(t.nsecsElapsed() / 1e6);
    ++total;
    if (name->Value() && *name->Value() == u"7") ++caught;
  }
  Percentiles(state, ms);
  state.counters["caught"] = total ? static_cast<double>(caught) / total : 0;
}
BENCHMARK(BM_LiveKeyThenSync)->Iterations(200)->Unit(benchmark::kMillisecond);

// Baseline in the same run: a model write, flushed, until the page answered a sync.
void BM_LiveWriteAndSync(benchmark::State& state) {
  static LiveFixture& f = *new LiveFixture;
  auto out = f.control.Document()->FindByIdOrName(u"out");
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    out->SetAttribute("title", std::u16string(u"w") + static_cast<char16_t>(u'0' + (++n % 10)));
    f.control.Sync(2000);
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  Percentiles(state, ms);
}
BENCHMARK(BM_LiveWriteAndSync)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
