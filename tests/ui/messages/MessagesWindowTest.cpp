// The Messages window on the fake window layer: the newest 50 lines of each text kind from
// the shared cache, a lowered count dropping the oldest, a raised one bringing back what the
// cache holds, and new lines arriving as they are posted.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/messages/QVMessagesWnd2.h"

namespace messageswindow {
namespace {

struct MessagesWindow : testing::Test {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  std::shared_ptr<MessagesCache> cache =
      MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
  CWnd host;
  struct Parent : QVWnd {
    CWnd* w = nullptr;
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return w; }
  } parent;
  QVMessagesWnd2* wnd = nullptr;

  MessagesWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    InstallMessagesWnd();
  }
  ~MessagesWindow() override {
    if (wnd) {
      wnd->DestroyWindow();
      delete wnd;
    }
    nbtest::PumpPending();
    for (const char* name : {"Messages2", "Messages3"}) Layout::SetTypeMaker(name, nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  QVMessagesWnd2& Open() {
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0);
    parent.w = &host;
    auto layout = Layout::CreateForType("Messages2");
    EXPECT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 786, 232};
    wnd = dynamic_cast<QVMessagesWnd2*>(layout->creator());
    EXPECT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->Create(layout));
    Settle();
    return *wnd;
  }
  int Shown(int category) {
    int n = 0;
    for (const auto& kept : cache->Category(category)->Rows()) n += wnd->RowOf(kept.get()) != nullptr;
    return n;
  }
};

TEST_F(MessagesWindow, KeepsTheNewestOfEachKindAndFollowsItsCounts) {
  for (int i = 0; i < 60; ++i) cache->AddText("notice " + std::to_string(i), msgcat::kNotice, msgcat::kYellow);
  for (int i = 0; i < 5; ++i) cache->AddText("trade " + std::to_string(i), msgcat::kTrading, msgcat::kWhite);
  QVMessagesWnd2& w = Open();
  EXPECT_EQ(Shown(msgcat::kNotice), 50);
  EXPECT_EQ(Shown(msgcat::kTrading), 5);
  EXPECT_EQ(w.LineCount(), 55u);
  // The oldest ten notices are not shown.
  EXPECT_EQ(w.RowOf(cache->Category(msgcat::kNotice)->Rows().front().get()), nullptr);
  auto newest = w.RowOf(cache->Category(msgcat::kNotice)->Rows().back().get());
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->GetTextColor(), msgcat::kYellow);
  EXPECT_EQ(newest->GetCell(ColumnID::Get("COL_MESSAGE"))->GetText(), "notice 59");
  // Lowering drops the oldest; raising brings back what the cache still holds.
  w.MI.Set(10, true);
  w.UpdateWnd();
  EXPECT_EQ(Shown(msgcat::kNotice), 10);
  w.MI.Set(55, true);
  w.UpdateWnd();
  EXPECT_EQ(Shown(msgcat::kNotice), 55);
  EXPECT_EQ(Shown(msgcat::kTrading), 5);
  // A line posted now arrives.
  cache->AddText("admin 1", msgcat::kAdmin, msgcat::kCyan);
  EXPECT_EQ(Shown(msgcat::kAdmin), 1);
}

}  // namespace
}  // namespace messageswindow
