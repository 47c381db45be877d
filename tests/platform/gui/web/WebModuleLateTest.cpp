// A program that does not link the web engine, as the workstation does not: the engine's
// module loads with the first view, and the GL context its views share is made then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/NBHTMLControl.h"

namespace {

TEST(WebModuleLoadedLate, StartsWithoutSharedContextAndDrawsTheFirstPage) {
  NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(), "no display and no Xvfb");
  ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);  // the tests run as root in CI
  plat::GuiApplication::EnsureCreated();
  // Nothing at start asked for the GL stack.
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

  UseLiveHtmlBackend();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
  auto control = std::make_unique<NBHTMLControl>();
  ASSERT_TRUE(control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent,
                                NBHTMLControl::kControlId));
  bool ready = false;
  control->LoadURL(GetResourceUrlPrefix() + "/LiveTestPage.htm");
  control->CallWhenReady([&] { ready = true; });
  auto* app = plat::GuiApplication::Instance();
  ASSERT_TRUE(app->RunUntil([&] { return ready; }, 30000));
  ASSERT_EQ(control->WriteHTML("<html><body style=\"margin:0;background:#fff\"><div style=\"width:200px;height:100px;"
                               "background:#000\"></div></body></html>"),
            HtmlStatus::kOk);
  ready = false;
  control->CallWhenReady([&] { ready = true; });
  ASSERT_TRUE(app->RunUntil([&] { return ready; }, 30000));
  EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);

  // Black where the block is, white beside it, once the page's frame has come.
  QWidget* host = plat::QtWindowBackend::WidgetOf(*control);
  ASSERT_NE(host, nullptr);
  const auto drawn = [&] {
    const QImage image = host->grab().toImage();
    return image.width() > 300 && image.height() > 50 && image.pixelColor(20, 20) == QColor(Qt::black) &&
           image.pixelColor(300, 20) == QColor(Qt::white);
  };
  QTimer poll;  // a grab is a question, not an event: ask again while the page settles
  poll.start(50);
  EXPECT_TRUE(app->RunUntil(drawn, 30000));
  control.reset();
  SetHtmlBackendFactory(nullptr);
}

}  // namespace
