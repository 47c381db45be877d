// A program that does not link the web engine, as the workstation does not: the engine's
// module loads with the first view, and the GL context its views share is made then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/NBHTMLControl.h"

using plat::CRect;
using plat::CWnd;

using nbui::html::GetResourceUrlPrefix;
namespace HtmlStatus = nbui::html::HtmlStatus;
using nbui::html::NBHTMLControl;
using nbui::html::SetHtmlBackendFactory;
using nbui::html::UseLiveHtmlBackend;

namespace {

// The program's first page, from a start without the GL stack; what went wrong, or nothing.
std::string FirstPageFromAStartWithoutGl() {
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);  // the tests run as root in CI
  plat::GuiApplication::EnsureCreated();
  // Nothing at start asked for the GL stack.
  if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) return "contexts shared at start";
  if (QOpenGLContext::globalShareContext()) return "a shared GL context at start";

  UseLiveHtmlBackend();
  CWnd parent;
  if (!parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0)) return "no parent";
  auto control = std::make_unique<NBHTMLControl>();
  if (!control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent,
                         NBHTMLControl::kControlId))
    return "no control";
  bool ready = false;
  control->LoadURL(GetResourceUrlPrefix() + "/LiveTestPage.htm");
  control->CallWhenReady([&] { ready = true; });
  auto* app = plat::GuiApplication::Instance();
  if (!app->RunUntil([&] { return ready; }, 60000)) return "the first page never became ready";
  if (control->WriteHTML("<html><body style=\"margin:0;background:#fff\"><div style=\"width:200px;height:100px;"
                         "background:#000\"></div></body></html>") != HtmlStatus::kOk)
    return "the markup was refused";
  ready = false;
  control->CallWhenReady([&] { ready = true; });
  if (!app->RunUntil([&] { return ready; }, 60000)) return "the markup never became ready";
  if (!QOpenGLContext::globalShareContext()) return "no shared GL context with the first view";

  // Black where the block is, white beside it, once the page's frame has come.
  QWidget* host = plat::QtWindowBackend::WidgetOf(*control);
  if (!host) return "no widget";
  const auto drawn = [&] {
    const QImage image = host->grab().toImage();
    return image.width() > 300 && image.height() > 50 && image.pixelColor(20, 20) == QColor(Qt::black) &&
           image.pixelColor(300, 20) == QColor(Qt::white);
  };
  QTimer poll;  // a grab is a question, not an event: ask again while the page settles
  poll.start(50);
  const bool shown = app->RunUntil(drawn, 60000);
  control.reset();
  SetHtmlBackendFactory(nullptr);
  // The engine's view goes with a deferred delete: done before the process ends.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return shown ? "" : "the page's frame never showed";
}

// What the program meets at its start holds once per process: each run of the test starts a
// process of its own (repeated and shuffled runs too).
TEST(WebModuleLoadedLate, StartsWithoutSharedContextAndDrawsTheFirstPage) {
  NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(), "no display and no Xvfb");
  ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh start of this binary, not a fork
  EXPECT_EXIT(
      {
        const std::string fault = FirstPageFromAStartWithoutGl();
        std::fprintf(stderr, "%s\n", fault.empty() ? "first page drawn" : fault.c_str());
        std::fflush(stderr);
        std::_Exit(fault.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "first page drawn");
}

}  // namespace
