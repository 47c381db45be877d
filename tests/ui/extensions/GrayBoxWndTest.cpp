// The "Gray Box" window on the fake window layer: the sample extension started, shown and
// stopped, starts waiting for the account's history, the row limit per category, closing
// while running, and the rule that a layout starts only a library started by hand before.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <filesystem>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/extensions/TrustedStarts.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/core/RegistryStore.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/Business/extensions/ExtensionTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/frame/QVScreen.h"
#include "ui/grid/GridCells.h"

namespace {

std::string SamplePath() { return exttest::SamplePath("sample"); }

using exttest::IsLoaded;

struct GrayBoxWindow : testing::Test {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  std::filesystem::path folder = [] {
    std::string t = (std::filesystem::temp_directory_path() / "nbgbXXXXXX").string();
    return std::filesystem::path(::mkdtemp(t.data()));
  }();
  plat::RegistryStore store{folder / "registry"};
  Account account{0};
  CWnd host;
  struct Host : QVWnd {
    CWnd* w = nullptr;
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return w; }
  } parent;

  GrayBoxWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    plat::MonitorRecord m;
    m.monitor = m.work = RECT{0, 0, 1920, 1080};
    m.primary = true;
    fake.SetMonitors({m});
    QVScreen::Instance()->Impl().EnumerateMonitors();
    QVConfig::current = &config;
    config.Init();
    config.Rights().UserRightsGrayBox.value = true;
    account.initialized = true;
    auto& hooks = GrayBoxWndHooks::Instance();
    hooks.defaultAccount = [this] { return &account; };
    hooks.settings = [] { return ExtensionSettings{}; };
    hooks.store = [this]() -> plat::RegistryStore& { return store; };
    InstallGrayBoxWnd();
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    parent.w = &host;
  }
  ~GrayBoxWindow() override {
    nbtest::PumpPending();
    GrayBoxWndHooks::Instance() = GrayBoxWndHooks();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // A window made from a layout whose embedded settings are the text ("DN:...,AS:1").
  NBGrayBoxWnd* Open(const std::string& dll, bool autoStart) {
    auto layout = Layout::CreateForType("Gray Box");
    EXPECT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 500, 300};
    auto* wnd = dynamic_cast<NBGrayBoxWnd*>(layout->creator());
    EXPECT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->Create(layout));
    // Its settings as a saved layout restores them.
    std::string text = "V1:LP:" + folder.string() + ",AS:" + (autoStart ? "1" : "0");
    if (!dll.empty()) text += ",DN:" + dll;
    WindowState state;
    state.settings[wnd->GetEmbedVersion()] = text;
    wnd->RestoreState(state);
    Settle();
    EXPECT_TRUE(wnd->Impl().created);
    EXPECT_EQ(wnd->Impl().dllName.value, dll);
    return wnd;
  }
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  static std::vector<std::string> Texts(NBGrayBoxWnd& wnd) {
    std::vector<std::string> out;
    for (const auto& [line, row] : wnd.GetShownRows())
      if (auto* r = dynamic_cast<GrayBoxRow*>(row.get())) out.push_back(r->Text());
    return out;
  }
  static bool Shows(NBGrayBoxWnd& wnd, const std::string& text) {
    for (const auto& [category, rows] : wnd.Impl().rowsByCategory)
      for (const auto& row : rows)
        if (row->Text() == text) return true;
    return false;
  }
  bool Until(NBGrayBoxWnd& wnd, const std::string& text) {
    return rt_test::PumpUntil([&] {
      fake.Advance(10);
      return Shows(wnd, text);
    });
  }
};

TEST_F(GrayBoxWindow, StartRunsTheSampleShowsItsLinesAndStopUnloadsIt) {
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  EXPECT_EQ(d.GetState(), 0);
  EXPECT_EQ(d.title->text, "sample");
  EXPECT_FALSE(d.viewLog->enabled);  // never enabled
  d.startStop->Impl().onSelect(0);   // "Start", as a click reports it
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  EXPECT_TRUE(Shows(*wnd, "sample says hello"));
  EXPECT_EQ(d.GetState(), 1);
  EXPECT_TRUE(IsLoaded(SamplePath()));
  // Start again while running changes nothing; Stop unloads, and the state follows the unload.
  d.startStop->Impl().onSelect(0);
  d.startStop->Impl().onSelect(1);
  EXPECT_EQ(d.GetState(), 1);  // until the unload is told
  d.startStop->Impl().onSelect(0);  // still unloading: nothing starts
  ASSERT_TRUE(Until(*wnd, "sample stopped"));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !d.started; }));
  EXPECT_EQ(d.GetState(), 0);
  EXPECT_FALSE(IsLoaded(SamplePath()));
  Settle();
  const std::vector<std::string> texts = Texts(*wnd);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Starting sample"), 1);
  wnd->DestroyWindow();
}

TEST_F(GrayBoxWindow, AStartWaitsForTheAccountsHistory) {
  account.initialized = false;
  NBGrayBoxWnd* wnd = Open(SamplePath(), false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  d.startStop->Impl().onSelect(0);
  EXPECT_TRUE(d.startPending);
  EXPECT_FALSE(d.extension);
  account.initialized = true;
  account.NotifyObservers(AccountMessages::MsgAccountHistoryReceived::Make());
  ASSERT_TRUE(Until(*wnd, "sample API version 1.6.2.3 started"));
  EXPECT_FALSE(d.startPending);
  // Closing the window while it runs stops the extension; the unload ends without it.
  wnd->DestroyWindow();
  ASSERT_TRUE(rt_test::PumpUntil([] { return !IsLoaded(SamplePath()); }));
  EXPECT_FALSE(ApiHost::Instance().HasExtension("sample"));
}

TEST_F(GrayBoxWindow, ALayoutStartsOnlyALibraryStartedByHandBeforeAndUnchanged) {
  std::string copy = (folder / "layout.so").string();
  std::filesystem::copy_file(SamplePath(), copy);
  NBGrayBoxWnd* first = Open(copy, true);
  ASSERT_TRUE(Until(*first, "Not started at logon: " + copy +
                                ": it was never started by hand on this machine. Choose Start to run it."));
  EXPECT_FALSE(first->Impl().extension);
  EXPECT_EQ(first->Impl().GetState(), 0);
  first->Impl().startStop->Impl().onSelect(0);  // by hand: remembered
  ASSERT_TRUE(Until(*first, "layout API version 1.6.2.3 started"));
  first->Impl().startStop->Impl().onSelect(1);
  ASSERT_TRUE(Until(*first, "layout stopped"));
  first->DestroyWindow();
  Settle();

  NBGrayBoxWnd* again = Open(copy, true);  // the next logon
  ASSERT_TRUE(Until(*again, "layout API version 1.6.2.3 started"));
  again->DestroyWindow();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !IsLoaded(copy); }));

  std::ofstream(copy, std::ios::app) << "changed";  // the file changed since
  NBGrayBoxWnd* changed = Open(copy, true);
  EXPECT_TRUE(Until(*changed, "Not started at logon: " + copy +
                                  ": the file changed since it was last started by hand. Choose Start to run it."));
  EXPECT_FALSE(changed->Impl().extension);
  changed->DestroyWindow();
}

TEST_F(GrayBoxWindow, EachCategoryKeepsAtMost550Rows) {
  NBGrayBoxWnd* wnd = Open("", false);
  NBGrayBoxWndImpl& d = wnd->Impl();
  EXPECT_EQ(d.GetState(), 2);
  d.AddRow(1, "Other", "kept", 0x1000018);
  for (int i = 1; i <= 551; ++i) d.AddRow(i, "Extension", "line " + std::to_string(i), 0x1000018);
  Settle();
  EXPECT_EQ(d.rowsByCategory["Extension"].size(), 501u);
  EXPECT_EQ(d.rowsByCategory["Extension"].front()->Text(), "line 51");
  EXPECT_EQ(d.rowsByCategory["Other"].size(), 1u);
  EXPECT_EQ(Texts(*wnd).size(), 502u);
  wnd->DestroyWindow();
}

}  // namespace
