#pragma once
// A logged-in trader's main frame, and quote windows made through it as the program makes
// windows of a type.
#include <gtest/gtest.h>

#include <memory>

#include "Business/Application.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/FakeSymbolPermissions.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/TraderAppFixture.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"

namespace nbtest {

class QuoteWindowInFrame : public TraderAppFixture {
 protected:
  void SetUp() override {
    TraderAppFixture::SetUp();
    UseOneMonitor(fake, plat::RECT{0, 0, 1920, 1080}, plat::RECT{0, 0, 1920, 1040});
    nbui::quote::InstallQuoteWndCreator();
    unanswered.answer = [](const std::string&, const auto&) {};
    MakeFrame();
  }
  void TearDown() override {
    frame.reset();
    nbui::quote::QuoteWndHooks::Instance() = nbui::quote::QuoteWndHooks{};
    nbui::frame::SetQuoteWndCreator(nullptr);
    TraderAppFixture::TearDown();
  }
  void MakeFrame() {
    frameGroups = std::make_unique<nbui::frame::GroupManager>(app->MarketData());
    nbui::frame::QVFrameWnd::Environment env = nbtest::FrameEnvironmentWith(app->MarketData(), *frameGroups);
    env.windows = env.windows.WithSession(app.get()).WithMessageLog(app->Messages()).WithPermissions(unanswered);
    env.app = app.get();
    frame = std::make_unique<nbui::frame::QVFrameWnd>(std::move(env));
    ASSERT_TRUE(frame->CreateFrame(plat::RECT{0, 0, 800, 96}, true));
  }
  // A montage or a level 1 window; null when the frame made something else.
  std::unique_ptr<nbui::quote::QVQuoteWnd> MakeQuoteWindow(bool montage) {
    auto layout = nbui::frame::CreateQuoteLayout(montage, frame->UserConfig().Get());
    layout->rect = plat::RECT{0, 0, 240, 300};
    std::unique_ptr<nbui::frame::QVBaseWnd> made(frame->InstantiateWindow(layout, false));
    auto* window = dynamic_cast<nbui::quote::QVQuoteWnd*>(made.get());
    if (!window) return nullptr;
    made.release();
    return std::unique_ptr<nbui::quote::QVQuoteWnd>(window);
  }

  plat::WindowLayerFakeBackend fake;
  // Answers no question whether a symbol may be shown.
  nbtest::FakeSymbolPermissions unanswered;
  std::unique_ptr<nbui::frame::GroupManager> frameGroups;  // the frame's, with the application's quotes
  std::unique_ptr<nbui::frame::QVFrameWnd> frame;
};

}  // namespace nbtest
