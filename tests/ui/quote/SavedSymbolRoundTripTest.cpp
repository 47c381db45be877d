// Each window kind of this folder through the saved layout and a fresh start: the window's
// saved text, written while its group shows a symbol, brings the window back on that symbol
// in a process whose groups know none (the groups' own memory stays local to the last run);
// the quote windows only while "Remember stock" is on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/WindowState.h"
#include "ui/quote/EcpBookWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::GroupManager;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetEcpBookWndCreator;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetQuoteWndCreator;

using nbconfig::QVConfig;
using nbconfig::QVConfigGroups;
using nbconfig::WindowState;
using plat::RECT;
using nbui::quote::InstallEcpBookWndCreator;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVEcpBookWnd;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QVTimeAndSalesWnd;
using nbui::quote::QuoteWndHooks;

namespace {

class SavedSymbolRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("roundtrip", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    // The trader has not ticked "Remember stock" (its default).
    config->MMBoxes()->MMB_RememberStock.Set(false, false);
    for (const char* e : {"ECN:ARCA", "ECN:NSDQ"}) config->Rights().MarketPerm.value.insert(e);
    InstallQuoteWndCreator();
    InstallEcpBookWndCreator();
    QVEcpBookWnd::PermissionRequester() = [](const std::string& symbol, const auto& cb) { (*cb)(symbol, true); };
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  }
  void TearDown() override {
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    QVEcpBookWnd::PermissionRequester() = nullptr;
    QuoteWndHooks::Instance() = QuoteWndHooks{};
    SetEcpBookWndCreator(nullptr);
    SetQuoteWndCreator(nullptr);
    SetLayoutTypeMaker("Time && Sales", nullptr);
  }
  QVBaseWnd* Make(const std::string& type) {
    auto layout = CreateLayoutForType(type, config.get());
    if (!layout) return nullptr;
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 300};
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, nbtest::TestContext()));
    auto* w = dynamic_cast<QVBaseWnd*>(made.get());
    if (w) windows.push_back(std::move(made));
    Settle();
    return w;
  }
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      fake.Pump();
      nbtest::PumpPending();
    }
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  nbtest::HostFrameWnd host;
  std::vector<std::unique_ptr<QVWnd>> windows;
};

TEST_F(SavedSymbolRoundTripTest, EveryWindowComesBackOnTheSymbolItShowed) {
  struct Kind {
    const char* type;
    // The symbol the window shows.
    std::function<std::string(QVBaseWnd&)> shown;
  } kinds[] = {
      {"Quote2",
       [](QVBaseWnd& w) {
         auto& q = static_cast<QVQuoteWnd&>(w);
         return q.GetQuote() ? q.GetQuote()->symbol : std::string();
       }},
      {"Quotes",
       [](QVBaseWnd& w) {
         auto& q = static_cast<QVQuoteWnd&>(w);
         return q.GetQuote() ? q.GetQuote()->symbol : std::string();
       }},
      {"Books",
       [](QVBaseWnd& w) { return static_cast<QVEcpBookWnd&>(w).displayedSymbol; }},
      {"Time && Sales",
       [](QVBaseWnd& w) {
         auto& t = static_cast<QVTimeAndSalesWnd&>(w);
         return t.Impl().quote ? t.Impl().quote->symbol : std::string();
       }},
  };
  for (const Kind& kind : kinds)
    for (bool remember : {false, true})
      for (int number : {0, 4}) {  // following the focus, or in a numbered group of its own
        // The quote windows write their symbol only with "Remember stock" on.
        const bool quoteWindow = kind.type == std::string("Quote2") || kind.type == std::string("Quotes");
        const std::string expected = !quoteWindow || remember ? "AAPL" : "";
        config->MMBoxes()->MMB_RememberStock.Set(remember, false);
        SCOPED_TRACE(std::string(kind.type) + " in group " + std::to_string(number) + (remember ? ", remembered" : ""));
        QVBaseWnd* before = Make(kind.type);
        ASSERT_NE(before, nullptr);
        // Joined as the window's own settings join it (the "V1:" windows keep the group there).
        if (auto* ts = dynamic_cast<QVTimeAndSalesWnd*>(before))
          ts->SetEmbedString(20, "V1:LK:1,LI:" + std::to_string(number - 1));
        else
          before->SetGroup(nbtest::TestGroups().GetGroup(number));
        before->GetGroup()->SetSymbol("AAPL", 0, "", {});
        Settle();
        ASSERT_EQ(kind.shown(*before), "AAPL");
        WindowState saved;
        before->QVBaseWnd::GetState(saved);  // as the detached frame saves it
        const std::string text = saved.ToString();

        // A fresh start: no window, no group with a symbol, and none remembered (the groups'
        // memory is not sent to the configuration server).
        windows.clear();
        nbtest::TestGroups().Reset();
        if (QVConfigGroups* groups = QVConfig::current ? QVConfig::current->Groups() : nullptr)
          groups->GR_Symbols.Set({}, false);
        QVBaseWnd* after = Make(kind.type);
        ASSERT_NE(after, nullptr);
        ASSERT_TRUE(after->RestoreState(WindowState::FromString(text))) << text;
        Settle();
        ASSERT_NE(after->GetGroup(), nullptr) << text;
        EXPECT_EQ(after->GetGroup()->GetNumber(), number) << text;
        EXPECT_EQ(after->GetGroup()->GetSymbol(), expected) << text;
        EXPECT_EQ(kind.shown(*after), expected) << text;
        windows.clear();
        nbtest::TestGroups().Reset();
      }
}

}  // namespace
